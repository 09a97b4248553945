#pragma once

#include "engine/core/lifetime.h"
#include "engine/scene/component.h"
#include "ui/widgets/ui_button.h"

#include <functional>
#include <string>

namespace rummy {

class GameManager;
class Label;
class TextField;

/// One of the table scene's own dialogs on the way into a private table: a panel that slides down into
/// view and back up out of it.
struct RoomDialog {
    Node* mDialog = nullptr; ///< The dialog, shown for as long as the table has it.
    Node* mPanel = nullptr;  ///< What slides.
    Label* mMessage = nullptr;
    bool isShowing = false;
    Lifetime mSlide;

    explicit operator bool() const { return mDialog != nullptr; }
};

/// The table scene's road into a private table: choose between creating and joining, the table's size, a
/// code to join by, and the created table's code to pass on. The title has its own windows for the same;
/// these serve a table that is already open. Each dialog is optional in the scene.
class RoomDialogs {
public:
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float HIDDEN_Y = 1000;
    static constexpr std::size_t CODE_LENGTH = 4;

    explicit RoomDialogs(GameManager& table) : mTable(table) {}

    /// Finds the dialogs under the table's object, and exposes their buttons' handlers.
    void load(Node* dimmer, Node* privateTable, Node* choosePlayers, Node* joinRoom, Node* shareCode);
    void exposeHandlers(const std::function<void(std::string, Handler)>& expose);

    static void show(RoomDialog& dialog, const std::string& message = {});
    static void hide(RoomDialog& dialog);

    void showDimmer();
    void hideDimmer();
    void showChoosePlayerDialog();
    void hideChoosePlayerDialog() { hide(mChoosePlayerDialog); }
    void showJoinDialog();
    void hideJoinDialog();
    void hideShareDialog() { hide(mShareDialog); }

    /// Hides whichever of the dialogs shows, and the dimmer.
    void hideAll();

    // The dialogs' buttons.
    void onPrivateCreate();
    void onPrivateJoin();
    void onJoinCodeChanged();
    void onJoinOk();
    void onShareJoin();

    bool mCreateRoom = false;
    Node* mDialogBG = nullptr;
    RoomDialog mPrivateTableDialog;
    RoomDialog mChoosePlayerDialog;
    RoomDialog mJoinRoomDialog;
    RoomDialog mShareDialog;
    TextField* mRoomCodeInput = nullptr;
    UIButton* mJoinRoomBtn = nullptr;
    std::string mRoomCode; ///< The last code submitted.

private:
    GameManager& mTable;
};

} // namespace rummy
