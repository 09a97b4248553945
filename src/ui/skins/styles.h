#pragma once

#include "engine/assets/record.h"
#include "engine/text/font.h"
#include "hub/audio_clips.h"
#include "ui/skins/game_skins.h"

#include <optional>
#include <string>
#include <vector>

namespace rummy {
inline namespace VantoUiFramework {

/// A widget's look in every skin: one entry for each, in the order of the skin set.
template <class Entry>
class UIStyle {
public:
    using Entries = std::vector<std::optional<Entry>>;

    explicit UIStyle(const GameSkins& skins) : mSkins(skins) {}

    Entries& allStyles() { return styles; }

    /// Null when this skin's slot is empty or missing; the widget then keeps the look that the scene gave it.
    Entry* currentStyle() {
        const auto index = static_cast<std::size_t>(mSkins.currentSkinIndex());
        return index < styles.size() && styles[index] ? &*styles[index] : nullptr;
    }

private:
    const GameSkins& mSkins;
    Entries styles = Entries(1);
};

/// The current entry of a style that may itself be missing.
template <class Entry>
Entry* currentEntry(UIStyle<Entry>* style) {
    return style != nullptr ? style->currentStyle() : nullptr;
}

// The families of styles. Each has a file under styles/ that holds all of its styles by name.

struct ButtonStyle {
    static constexpr std::string_view FILE = "styles/buttons.yaml";

    PictureRef sprite;
    Color normalColor;
    Color disabledColor = Color::ofBytes(96, 96, 96, 150);
    Color pressedColor = Color::ofBytes(60, 60, 60);
    int buttonHeight = 50;
    float verticalPivot = 0.5f;
    AudioClips buttonTapAudioClip = AudioClips::ButtonTap;

    void load(const Record& record);
};

struct ImageStyle {
    static constexpr std::string_view FILE = "styles/images.yaml";

    PictureRef sprite;
    Color normalColor;

    void load(const Record& record);
};

/// For the scenery behind the interface.
struct SpriteRendererStyle : ImageStyle {
    static constexpr std::string_view FILE = "styles/sprites.yaml";
};

struct TextStyle {
    static constexpr std::string_view FILE = "styles/texts.yaml";

    Color normalColor;
    const Font* uiFontAsset = nullptr;
    float fontSize = 12;
    Insets margin;
    FontStyle fontStyle;

    void load(const Record& record);
};

struct TextDataStyle {
    static constexpr std::string_view FILE = "styles/text_data.yaml";

    std::string text;

    void load(const Record& record) { record.read("text", text); }
};

struct TransformStyle {
    static constexpr std::string_view FILE = "styles/transforms.yaml";

    std::string transformJson; ///< See ui/layout/layout_record.h.

    void load(const Record& record) { record.read("transformJson", transformJson); }
};

struct FlashStyle {
    static constexpr std::string_view FILE = "styles/clips.yaml";

    ClipRef clip;

    void load(const Record& record) { record.read("clip", clip); }
};

using UIButtonStyle = UIStyle<ButtonStyle>;
using UIImageStyle = UIStyle<ImageStyle>;
using UISpriteRendererStyle = UIStyle<SpriteRendererStyle>;
using UITextStyle = UIStyle<TextStyle>;
using UITextDataStyle = UIStyle<TextDataStyle>;
using UITransformStyle = UIStyle<TransformStyle>;
using UIFlashStyle = UIStyle<FlashStyle>;

} // namespace VantoUiFramework
} // namespace rummy
