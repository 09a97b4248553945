#pragma once

#include "engine/core/lifetime.h"
#include "engine/scene/node.h"

namespace rummy {

class GameManager;

/// A panel of the table's own that slides over the table's dimmer: down to the middle of its parent to
/// show, back up above the screen to hide, where it stays active and out of view.
class SlidingDialog {
public:
    static constexpr float SLIDE_SECONDS = 0.3f;

    SlidingDialog(GameManager& table, float hiddenY) : mTable(table), mHiddenY(hiddenY) {}

    void load(Node* dialog) { mDialog = dialog; }
    explicit operator bool() const { return mDialog != nullptr; }

    void show();
    void hide();

    Node* mDialog = nullptr;
    bool isShowing = false;

protected:
    GameManager& mTable;

private:
    void slideTo(float y);

    float mHiddenY;
    Lifetime mSlide;
};

/// The table's older question before leaving: Yes leaves the table for the title, No stays.
class QuitDialog final : public SlidingDialog {
public:
    static constexpr float HIDDEN_Y = 1500;

    explicit QuitDialog(GameManager& table) : SlidingDialog(table, HIDDEN_Y) {}

    void onYes();
    void onNo() { hide(); }
};

/// The table's older panel of a title and a message, which keep the texts that the scene gave them.
class ResultDialog final : public SlidingDialog {
public:
    static constexpr float HIDDEN_Y = 1000;

    explicit ResultDialog(GameManager& table) : SlidingDialog(table, HIDDEN_Y) {}

    void close() { hide(); }
    void onOk() { hide(); }
};

} // namespace rummy
