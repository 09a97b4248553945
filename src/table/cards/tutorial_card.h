#pragma once

#include "table/cards/card_parts.h"

#include <string>

namespace rummy {

/// A card that only illustrates, with a face that the scene describes.
class TutorialCard final : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

private:
    void onCreate() override { Init(); }
    void Init() const;

    const CardParts* mParts = nullptr;
    bool isPrintedJoker = false;
    bool isJoker = false;
    bool isRed = false;
    bool isFaceDown = false;
    std::string rank;
    PictureRef normalSprite;
    PictureRef smallSprite;
};

} // namespace rummy
