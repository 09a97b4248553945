#include "ui/skins/styles.h"

#include <algorithm>

namespace rummy {
inline namespace VantoUiFramework {

namespace {
RUMMY_NAMED_ENUM(FontFlag, Bold, Italic, UpperCase)
}

void ButtonStyle::load(const Record& record) {
    record.read("sprite", sprite);
    record.read("normalColor", normalColor);
    record.read("disabledColor", disabledColor);
    record.read("pressedColor", pressedColor);
    record.read("buttonHeight", buttonHeight);
    record.read("verticalPivot", verticalPivot);
    record.read("buttonTapAudioClip", buttonTapAudioClip);
}

void ImageStyle::load(const Record& record) {
    record.read("sprite", sprite);
    record.read("normalColor", normalColor);
}

void TextStyle::load(const Record& record) {
    record.read("normalColor", normalColor);
    record.read("uiFontAsset", uiFontAsset);
    record.read("fontSize", fontSize);
    record.read("margin", margin);

    std::vector<FontFlag> flags;
    record.read("fontStyle", flags);
    const auto has = [&flags](FontFlag flag) { return std::ranges::count(flags, flag) > 0; };
    fontStyle = {has(FontFlag::Bold), has(FontFlag::Italic), has(FontFlag::UpperCase)};
}

} // namespace VantoUiFramework
} // namespace rummy
