/*
 * Adapts canvas heights, panel anchors and table measures to the screen. The fitters share a base
 * that calls fit() on enabling and on every screen change, and each fit() reads the current screen
 * from the stage, so it can be repeated freely. The fields from load() must be in place by then.
 * The table layout stands apart: it picks its measures on enabling.
 */
#include "ui/layout/screen_fitters.h"

#include "engine/scene/fields.h"
#include "hub/extension_utils.h"

#include <algorithm>

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float SIXTEEN_BY_TEN = 1.6f;
constexpr int SAFE_AREA_ALLOWANCE = 200;

} // namespace

// Final in the base, so a derived fitter puts its work in fit(). The direct call is needed because
// the subscription reports only later changes.
void ScreenFitter::onEnable() {
    stage().onScreenChanged.subscribe(whileRunning(), [this] { fit(); });
    fit();
}

void UIRootScaler::load(const Fields& fields) {
    canvasScaler = &fields.sibling<CanvasScaler>();
    tenXNinHeight = fields.require<int>("tenXNinHeight");
    tenXSixtenHeight = fields.require<int>("tenXSixtenHeight");
    fourXThreeHeight = fields.require<int>("fourXThreeHeight");
}

// Above 1.6 the screen counts as 16:9, and below it as 4:3: 1920 by 1080 is about 1.78 and takes
// tenXNinHeight, while an upright screen takes fourXThreeHeight.
void UIRootScaler::fit() {
    const float aspect = stage().screen().aspect();
    mLog.debug("aspect {}", aspect);
    int height = fourXThreeHeight;
    if (aspect > SIXTEEN_BY_TEN) height = tenXNinHeight;
    if (aspect == SIXTEEN_BY_TEN) height = tenXSixtenHeight;
    canvasScaler->setReferenceHeight(static_cast<float>(height));
}

void UIRootScaler2::load(const Fields& fields) {
    canvasScaler = &fields.sibling<CanvasScaler>();
    fields.read("orientation", orientation);
    Eighteen_X_Nine = fields.require<int>("Eighteen_X_Nine");
    Sixteen_X_Nine = fields.require<int>("Sixteen_X_Nine");
    Sixteen_X_Ten = fields.require<int>("Sixteen_X_Ten");
    Four_X_Three = fields.require<int>("Four_X_Three");
    Three_X_Two = fields.require<int>("Three_X_Two");
    fields.read("addSafeAreaMultiplier", addSafeAreaMultiplier);
}

void UIRootScaler2::fit() {
    const float aspect = stage().screen().aspect();
    // Without a usable screen size the scaler keeps its previous height.
    if (aspect <= 0) return;
    // The aspect is cut, not rounded, to match the texts in heightFor(): an upright 2:3 screen is
    // 0.666..., which must become "0.66".
    const int height = heightFor(fmt::format("{}", ExtensionUtils::TruncateDecimal(aspect, 2)));
    canvasScaler->setReferenceHeight(
        static_cast<float>(height + (addSafeAreaMultiplier ? SAFE_AREA_ALLOWANCE : 0)));
}

// Compares text, so a new entry must be spelled as the number is formatted, without trailing
// zeros: "0.5", not "0.50". Upright 1080 by 1920 gives "0.56", which is not listed and falls
// through to Sixteen_X_Nine.
int UIRootScaler2::heightFor(std::string_view aspect) const {
    const auto isAmong = [aspect](std::initializer_list<std::string_view> known) {
        return std::ranges::count(known, aspect) > 0;
    };
    if (orientation == Orientation::portrait) {
        if (isAmong({"0.47", "0.48", "0.49", "0.5", "0.52"})) return Eighteen_X_Nine;
        if (isAmong({"0.62", "0.63"})) return Sixteen_X_Ten;
        if (isAmong({"0.66"})) return Three_X_Two;
        if (isAmong({"0.74", "0.75"})) return Four_X_Three;
    } else {
        if (isAmong({"2", "2.08"})) return Eighteen_X_Nine;
        if (isAmong({"1.6"})) return Sixteen_X_Ten;
        if (isAmong({"1.33"})) return Four_X_Three;
        if (isAmong({"0.81"})) return Three_X_Two;
    }
    return Sixteen_X_Nine;
}

void SafeArea::load(const Fields& fields) {
    fields.read("conformX", mConformX);
    fields.read("conformY", mConformY);
}

void SafeArea::fit() {
    const Screen& screen = stage().screen();
    // The aspect is tested first, so an unusable screen is neither remembered nor divided by. An
    // unchanged screen returns early, as when onEnable() follows onCreate().
    if (screen.aspect() <= 0 || std::exchange(mLastScreen, screen) == screen) return;
    const Vec2 min = screen.safeArea.min / screen.size;
    const Vec2 max = screen.safeArea.max / screen.size;
    // Anchors are fractions of the screen: a safe area from 120 to 2280 on a width of 2400 gives
    // 0.05 and 0.95. An axis that does not conform spans it all.
    node().setAnchors({mConformX ? min.x : 0, mConformY ? min.y : 0},
                      {mConformX ? max.x : 1, mConformY ? max.y : 1});
}

void TableLayoutGroupDuelLayout::TableValues::load(const Record& record) {
    record.read("columnSizes", columnSizes);
    record.read("columnSpace", columnSpace);
    record.read("rowSpace", rowSpace);
    record.read("rowHeight", rowHeight);
}

void TableLayoutGroupDuelLayout::load(const Fields& fields) {
    TableLayoutGroup::load(fields);
    portraitSetting = fields.require<TableValues>("portraitSetting");
    landscapeSetting = fields.require<TableValues>("landscapeSetting");
}

void TableLayoutGroupDuelLayout::onEnable() {
    mLog.debug("isPortrait {} aspect {}", flagText(mGame.isPortrait()), stage().screen().aspect());
    const TableValues& values = mGame.isPortrait() ? portraitSetting : landscapeSetting;
    setGrid({{values.columnSizes.begin(), values.columnSizes.end()},
             static_cast<float>(values.columnSpace),
             static_cast<float>(values.rowSpace),
             static_cast<float>(values.rowHeight)});
}

} // namespace VantoUiFramework
} // namespace rummy
