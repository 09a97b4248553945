#pragma once

#include "engine/scene/scene_loader.h"
#include "ui/dialogs/dialog.h"

namespace rummy {
inline namespace VantoUiFramework {

/// The one modal message and loading overlay of whichever scene is on the stage. A message that is asked for
/// while another shows is dropped, and its callback never runs; so is any in a scene without a dialog box.
/// All texts are shown as they are, never as markup.
class DialogBox {
public:
    /// The component that marks a scene's dialog box, and under whose node the panel is made.
    class Place final : public Component {
    public:
        Place(Node& owner, DialogBox& box) : Component(owner), mBox(box) {}
        void load(const Fields& fields) override;

    private:
        friend class DialogBox;
        void onCreate() override { mBox.mInst = this; }

        DialogBox& mBox;
        Prefab mTemplate;
        Dialog* mDialog = nullptr;
    };

    DialogBox(const UIEvents& events, const Log& log) : mEvents(events), mLog(log) {}

    bool showingDialog() const;
    bool showingLoadingScreen() const;

    /// With one button. `autoClose` hides whatever shows after `closeDelay` seconds, with no answer.
    void Show(std::string_view title, std::string_view body, std::string_view ok, Dialog::Callback callback,
              bool showNativeAd = false, bool autoClose = false, float closeDelay = 2);

    /// With two buttons. `skipAnimation` has Yes answer at once.
    void Show(std::string_view title, std::string_view body, std::string_view yes, std::string_view no,
              Dialog::Callback callback, bool showNativeAd = false, bool hideOnClick = true,
              bool skipAnimation = false);

    /// Hides a message, with no answer.
    void ShowLoadingScreen(std::string_view status, bool showNativeAd = false);

    /// A message that shows stays, but no longer counts as shown.
    void HideLoadingScreen();

    /// The back key.
    void CloseDialogWithCancelCallback();

    /// With no answer.
    void CloseDialog();

private:
    /// Made on first use; null when the scene has no dialog box.
    Dialog* dialog();
    void HideDialogIfAutoCloseEnabled();

    const UIEvents& mEvents;
    const Log& mLog;
    Ref<Place> mInst;
};

} // namespace VantoUiFramework
} // namespace rummy
