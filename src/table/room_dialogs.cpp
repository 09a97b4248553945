/*
 * Slides the private-table dialogs in and out and turns their buttons into calls on OnlineLaunch.
 * load has to run first: it finds the scene objects, and a dialog that the scene lacks stays
 * empty, so that show and hide pass over it. The dimmer is one object shared by the dialogs and is
 * switched apart from them; hide leaves it alone, so each handler decides whether it stays.
 */
#include "table/room_dialogs.h"

#include "engine/scene/tweens.h"
#include "engine/toolkit/text_field.h"
#include "table/game_manager.h"
#include "ui/widgets/ui_button.h"

namespace rummy {

namespace {

void find(RoomDialog& dialog, Node* node) {
    if (node == nullptr) return;
    dialog.mDialog = node;
    dialog.mPanel = node->find("panel");
    // A dialog without a panel slides as a whole. mPanel is therefore set whenever mDialog is, and
    // show and hide rely on that when they dereference it.
    if (dialog.mPanel == nullptr) dialog.mPanel = node;
    if (Node* message = node->find("panel/message")) dialog.mMessage = message->get<Label>();
}

} // namespace

void RoomDialogs::load(Node* dimmer, Node* privateTable, Node* choosePlayers, Node* joinRoom,
                       Node* shareCode) {
    mDialogBG = dimmer;
    find(mPrivateTableDialog, privateTable);
    find(mChoosePlayerDialog, choosePlayers);
    find(mJoinRoomDialog, joinRoom);
    find(mShareDialog, shareCode);
    if (joinRoom != nullptr) {
        if (Node* input = joinRoom->find("panel/codeField")) mRoomCodeInput = input->get<TextField>();
        if (mRoomCodeInput != nullptr)
            mRoomCodeInput->onValueChanged.subscribe(mTable.lifetime(), [this] { onJoinCodeChanged(); });
        if (Node* button = joinRoom->find("panel/joinButton")) mJoinRoomBtn = button->get<UIButton>();
    }
}

// The handlers capture this object and the table by reference, so both must outlive whatever keeps
// them.
void RoomDialogs::exposeHandlers(const std::function<void(std::string, Handler)>& expose) {
    GameManager& table = mTable;
    expose("onPrivateCreate", [this] { onPrivateCreate(); });
    expose("onPrivateJoin", [this] { onPrivateJoin(); });
    expose("onPlayersChosen",
           std::function<void(int)>([&table](int players) { table.onlineLaunch.onPlayersChosen(players); }));
    expose("onJoinCodeChanged", [this] { onJoinCodeChanged(); });
    expose("onJoinOk", [this] { onJoinOk(); });
    expose("onShareRoomCode", [&table] { table.shareRoomCode(); });
    expose("onShareJoin", [this] { onShareJoin(); });
    expose("closePrivateTableDialog", [this] { hide(mPrivateTableDialog); });
    expose("closeChoosePlayersDialog", [this] { hide(mChoosePlayerDialog); });
    expose("closeJoinRoomDialog", [this] { hideJoinDialog(); });
    expose("closeShareRoomCodeDialog", [this] { hide(mShareDialog); });
}

void RoomDialogs::show(RoomDialog& dialog, const std::string& message) {
    if (!dialog) return;
    // The code 4821 reads "ROOM CODE: 4821"; without a message the label keeps its text.
    if (dialog.mMessage != nullptr && !message.empty()) dialog.mMessage->setText("ROOM CODE: " + message);
    dialog.mDialog->setActive(true);
    dialog.isShowing = true;
    // The slide starts from where the panel is now, so a dialog reopened halfway out turns back
    // without a jump. Show and hide share mSlide because a hide that finished after a new show
    // would switch the dialog off.
    tweenPosition(*dialog.mPanel, dialog.mPanel->anchoredPosition(), Vec2(0, 0), SLIDE_SECONDS)
        .within(dialog.mSlide.restart());
}

// Out of view the dialog goes off too, so that its scrim no longer keeps the finger from the table.
void RoomDialogs::hide(RoomDialog& dialog) {
    if (!dialog) return;
    // Falls at once, while the node stays active until the slide ends, so hideAll does not start a
    // second slide for a dialog on its way out.
    dialog.isShowing = false;
    Ref<Node> shown(dialog.mDialog);
    tweenPosition(*dialog.mPanel, dialog.mPanel->anchoredPosition(), Vec2(0, HIDDEN_Y), SLIDE_SECONDS)
        .within(dialog.mSlide.restart())
        .onComplete([shown] {
            if (Node* node = shown.get()) node->setActive(false);
        });
}

void RoomDialogs::showDimmer() {
    if (mDialogBG != nullptr) mDialogBG->setActive(true);
}

void RoomDialogs::hideDimmer() {
    if (mDialogBG != nullptr) mDialogBG->setActive(false);
}

void RoomDialogs::showChoosePlayerDialog() {
    showDimmer();
    show(mChoosePlayerDialog);
}

void RoomDialogs::showJoinDialog() {
    showDimmer();
    if (mRoomCodeInput != nullptr) mRoomCodeInput->setText("");
    // An emptied field holds no valid code, so the button starts disabled; onJoinCodeChanged
    // enables it from the fourth character on.
    if (mJoinRoomBtn != nullptr) mJoinRoomBtn->ChangeButtonState(UIButton::ButtonState::Disabled);
    show(mJoinRoomDialog);
}

void RoomDialogs::hideJoinDialog() {
    hide(mJoinRoomDialog);
    hideDimmer();
}

void RoomDialogs::hideAll() {
    for (RoomDialog* dialog : {&mPrivateTableDialog, &mChoosePlayerDialog, &mJoinRoomDialog, &mShareDialog})
        if (dialog->isShowing) hide(*dialog);
    hideDimmer();
}

void RoomDialogs::onPrivateCreate() {
    // Set before the launch is called, so that the flag is already right while onChooseCreate
    // runs.
    mCreateRoom = true;
    mTable.onlineLaunch.onChooseCreate();
    hide(mPrivateTableDialog);
}

void RoomDialogs::onPrivateJoin() {
    hide(mPrivateTableDialog);
    mCreateRoom = false;
    mTable.onlineLaunch.onJoinRoom();
    // Comes last, so the dimmer is on when the handler returns, whatever the calls before it did.
    showDimmer();
}

void RoomDialogs::onJoinCodeChanged() {
    if (mRoomCodeInput == nullptr || mJoinRoomBtn == nullptr) return;
    mJoinRoomBtn->ChangeButtonState(mRoomCodeInput->text().size() >= CODE_LENGTH
                                        ? UIButton::ButtonState::Enabled
                                        : UIButton::ButtonState::Disabled);
}

void RoomDialogs::onJoinOk() {
    // The length is checked here too, so a short code is refused even if the handler is called
    // while the button is disabled.
    if (mRoomCodeInput == nullptr || mRoomCodeInput->text().size() < CODE_LENGTH) return;
    mRoomCode = mRoomCodeInput->text();
    mTable.onlineLaunch.joinRoom(mRoomCode);
    mTable.hidePlayers();
    mTable.showProgress("Joining room. Please wait...");
    hideJoinDialog();
}

void RoomDialogs::onShareJoin() {
    showDimmer();
    mTable.showProgress("Waiting for your friend...");
    // Unlike hideJoinDialog, a plain hide keeps the dimmer up behind the waiting message.
    hide(mShareDialog);
}

} // namespace rummy
