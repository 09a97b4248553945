/*
 * Styles labels from the skin and fills them with skin or localised text. `UIText` owns font, size
 * and colour; `UITextData` and `UILocalizedText` set the words on the same label. The localised
 * component also calls back into its `UIText`, because a change of language can change the size.
 */
#include "ui/widgets/ui_text.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {
constexpr float SECOND_REFRESH_DELAY = 0.1f;
}

// A style without a font leaves the label's font as it is.
void UIText::applyFont() const {
    const TextStyle* look = currentEntry(style);
    if (look != nullptr && look->uiFontAsset != nullptr) mLabel->setFont(look->uiFontAsset);
}

// A style of size 30 gives 30 in English, and 25 in another language if shrinking is asked for.
void UIText::applySize(bool shrinksOtherLanguages) const {
    const bool shrinks = shrinksOtherLanguages && mLocalization.language() != Language::English;
    if (const TextStyle* look = currentEntry(style))
        mLabel->setFontSize(look->fontSize - (shrinks ? LOCALIZATIONSCALEOVERRIDE : 0));
}

void UIText::load(const Fields& fields) {
    style = mStyles.named<TextStyle>(fields);
    mLabel = &fields.sibling<Label>();
    fields.read("overrideLocalization", overrideLocalization);
    fields.read("scaleNonEnglishTexts", mScaleNonEnglishTexts);
}

void UIText::applyStyle() const {
    const TextStyle* look = currentEntry(style);
    if (look == nullptr) return;
    mLabel->setColor(look->normalColor);
    mLabel->setMargin(look->margin);
    mLabel->setFontStyle(look->fontStyle);
    applyFont();
    applySize(mScaleNonEnglishTexts || mIsLocalised);
}

void UITextData::load(const Fields& fields) {
    style = mStyles.named<TextDataStyle>(fields);
    label = &fields.sibling<Label>();
    // May be null: a node can carry skin text without a `UIText`.
    uiText = node().get<UIText>();
}

// Where a `UIText` is present, the skin's words are set only if it has `overrideLocalization`.
void UITextData::applyStyle() const {
    const TextDataStyle* entry = currentEntry(style);
    if (entry != nullptr && (uiText == nullptr || uiText->overrideLocalization))
        label->setMarkup(entry->text);
}

void UILocalizedText::load(const Fields& fields) {
    key = requireTextKey(fields, "key", mLocalization);
    mText = &fields.sibling<UIText>();
    // Whichever of the two is enabled first, the label must end at the localised size.
    mText->mIsLocalised = true;
}

void UILocalizedText::onEnable() {
    mLocalization.onLanguageChanged.subscribe(whileRunning(), [this] { OnLanguageChange(); });
    // Catches up with the language at each showing, since the subscription reports only changes
    // made while it lasts.
    OnLanguageChange();
}

void UILocalizedText::onStart() {
    scheduler().after(lifetime(), SECOND_REFRESH_DELAY, [this] { OnLanguageChange(); });
}

void UILocalizedText::OnLanguageChange() const {
    mText->label().setMarkup(mLocalization.text(key));
    mText->applyFont();
    // Passes true outright, in line with the `mIsLocalised` flag that `load` sets.
    mText->applySize(true);
}

// Failing on the field's own data ties the error to the place in the scene that holds the wrong
// key.
std::string requireTextKey(const Record& fields, std::string_view field, const Localization& localization) {
    const Data& key = fields.data().at(field);
    if (!localization.hasKey(key.text()))
        key.fail(fmt::format("{} has no text \"{}\"", Localization::SHEET, key.text()));
    return key.text();
}

} // namespace VantoUiFramework
} // namespace rummy
