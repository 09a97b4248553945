#pragma once

#include "engine/scene/input.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Ends the run as soon as the back key goes down, before the scene's navigator hears of it (it acts when
/// the key comes up); for a scene that carries it.
class QuitOnEscapeOrBack final : public Component {
public:
    QuitOnEscapeOrBack(Node& owner, Input& input, const Action& quit)
        : Component(owner), mInput(input), mQuit(quit) {}

private:
    void onEnable() override {
        mInput.onBackPressed.subscribe(whileRunning(), [this] { mQuit(); });
    }

    Input& mInput;
    const Action& mQuit;
};

} // namespace VantoUiFramework
} // namespace rummy
