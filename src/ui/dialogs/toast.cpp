/*
 * Passes a text on to an optional label and fits an optional background around it.
 */
#include "ui/dialogs/toast.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {
constexpr Vec2 BACKGROUND_MARGINS{50, 35};
}

void Toast::setText(std::string_view txt) {
    mText = txt;
    // Without a label the text is still kept for text().
    if (mLabel == nullptr) return;
    mLabel->setText(txt);
    // Must come before layOut(), which reads the label's size: 200 by 40 gives a background of 250
    // by 75.
    mLabel->layOut();
    layOut();
}

void Toast::load(const Fields& fields) {
    mLabel = fields.optionalComponent<Label>("label");
    mBackground = fields.optionalNode("background");
    fields.read("resize", mResizes);
}

void Toast::layOut() {
    if (mResizes && mLabel != nullptr && mBackground != nullptr)
        mBackground->setSize(mLabel->node().size() + BACKGROUND_MARGINS);
}

} // namespace VantoUiFramework
} // namespace rummy
