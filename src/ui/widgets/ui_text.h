#pragma once

#include "engine/text/localization.h"
#include "engine/toolkit/label.h"
#include "ui/skins/style_library.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Gives its node's label the skin's font, size and colour, whenever it is shown.
class UIText final : public Component {
public:
    /// The other languages need more room than English, and are set this much smaller.
    static constexpr float LOCALIZATIONSCALEOVERRIDE = 5;

    UIText(Node& owner, StyleLibrary& styles, const Localization& localization)
        : Component(owner), mStyles(styles), mLocalization(localization) {}

    Label& label() const { return *mLabel; }

    void applyFont() const;
    void applySize(bool shrinksOtherLanguages) const;

    void load(const Fields& fields) override;

    /// The text comes from the node's `UITextData`.
    bool overrideLocalization = false;

private:
    friend class UILocalizedText;

    void onCreate() override { applyStyle(); }
    void onEnable() override { applyStyle(); }
    void applyStyle() const;

    StyleLibrary& mStyles;
    const Localization& mLocalization;
    UITextStyle* style = nullptr;
    Label* mLabel = nullptr;
    bool mScaleNonEnglishTexts = true;
    /// A localised label is set smaller in the other languages, whatever `mScaleNonEnglishTexts` says.
    bool mIsLocalised = false;
};

/// Gives its node's label a text that depends on the skin.
class UITextData final : public Component {
public:
    UITextData(Node& owner, StyleLibrary& styles) : Component(owner), mStyles(styles) {}

    void load(const Fields& fields) override;

private:
    void onCreate() override { applyStyle(); }
    void onEnable() override { applyStyle(); }
    void applyStyle() const;

    StyleLibrary& mStyles;
    UITextDataStyle* style = nullptr;
    Label* label = nullptr;
    const UIText* uiText = nullptr;
};

/// Gives its node's label a text of the localisation sheet, and follows changes of language.
class UILocalizedText final : public Component {
public:
    UILocalizedText(Node& owner, Localization& localization)
        : Component(owner), mLocalization(localization) {}

    void load(const Fields& fields) override;

private:
    void onEnable() override;
    void onStart() override;
    void OnLanguageChange() const;

    Localization& mLocalization;
    std::string key; ///< One of `LKeys`, or a row that only scenes use.
    UIText* mText = nullptr;
};

/// Reads a field that must name a row of the sheet.
std::string requireTextKey(const Record& fields, std::string_view field, const Localization& localization);

} // namespace VantoUiFramework
} // namespace rummy
