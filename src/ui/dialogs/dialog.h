#pragma once

#include "engine/core/log.h"
#include "engine/time/tween.h"
#include "ui/widgets/ui_button.h"
#include "ui/widgets/ui_text.h"

namespace rummy {
inline namespace VantoUiFramework {

/// The panel behind `DialogBox`: a message with its buttons, and the loading overlay.
class Dialog final : public Component {
public:
    /// OK and Yes answer (true, false), No (false, false) and the back key (false, true).
    using Callback = std::function<void(bool response, bool didCancel)>;

    static constexpr float TWEENSPEED = 0.5f;

    Dialog(Node& owner, const UIEvents& events, const Log& log)
        : Component(owner), mEvents(events), mLog(log) {}

    /// From the request until the message has gone, the slide of its answer included.
    bool showingDialog() const { return mShowingDialog; }
    bool showingLoading() const { return mShowingLoading; }

    void showMessage(std::string_view titleText, std::string_view bodyText, std::string_view ok,
                     Callback answer);
    void showQuestion(std::string_view titleText, std::string_view bodyText, std::string_view yes,
                      std::string_view no, Callback answer, bool answersYesAtOnce);

    /// Answers at once, while the message slides out.
    void cancel();

    void showLoading(std::string_view status);
    void hideLoading();

    /// Hides the message and the overlay at once, with no answer.
    void ForceHideDialog();

    void load(const Fields& fields) override;
    void layOut() override;

private:
    void onEnable() override;

    void open(std::string_view titleText, std::string_view bodyText, Callback answer);
    void answer(bool response);
    void slideMessageOut();
    static void slideIn(Node& panel, Lifetime& slide);
    static Tween& slideOut(Node& panel, Vec2 from, Lifetime& slide);

    const UIEvents& mEvents;
    const Log& mLog;

    Node* dialogPanel = nullptr;
    Node* loadingScreen = nullptr;
    Node* mScrim = nullptr; ///< Dims the scene and keeps the pointer from it.
    UIText* title = nullptr;
    UIText* body = nullptr;
    UIText* loadingText = nullptr;
    UIButton* okButton = nullptr;
    UIButton* yesButton = nullptr;
    UIButton* noButton = nullptr;
    UIText* okButtonText = nullptr;
    UIText* yesButtonText = nullptr;
    UIText* noButtonText = nullptr;

    Callback callback;
    bool skipAnimation = false; ///< A message with one button keeps what the last question set.
    bool mAwaitsAnswer = false;
    bool mShowingDialog = false;
    bool mShowingLoading = false;

    // Whatever happens to a panel ends its slide, so that an old slide never hides a newer message.
    Lifetime mMessageSlide;
    Lifetime mLoadingSlide;
};

} // namespace VantoUiFramework
} // namespace rummy
