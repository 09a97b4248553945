#pragma once

#include "engine/scene/fields.h"
#include "engine/toolkit/image.h"
#include "ui/skins/style_library.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Gives its node's image the skin's picture and colour, before its first frame.
template <class Entry>
class StyledImage final : public Component {
public:
    StyledImage(Node& owner, StyleLibrary& styles) : Component(owner), mStyles(styles) {}

    void load(const Fields& fields) override {
        style = mStyles.named<Entry>(fields);
        sprite = &fields.sibling<Image>();
        fields.read("overrideSprite", overrideSprite);
    }

private:
    void onStart() override {
        const Entry* look = currentEntry(style);
        if (look == nullptr) return;
        if (!overrideSprite) sprite->setPicture(look->sprite);
        sprite->setColor(look->normalColor);
    }

    StyleLibrary& mStyles;
    UIStyle<Entry>* style = nullptr;
    Image* sprite = nullptr;
    bool overrideSprite = false; ///< Keeps the scene's picture, and takes only the colour.
};

using UIImage = StyledImage<ImageStyle>;
using UISpriteRenderer = StyledImage<SpriteRendererStyle>;

} // namespace VantoUiFramework
} // namespace rummy
