/*
 * Turns the player's choice of a table into launch values and then loads the table scene. Each way
 * of play writes its game mode first and opens the next window only when the coins suffice; the
 * number of players or a room code follows, and both paths meet in LoadGameScene. load has to run
 * before subscribe, which uses the pointers that load sets.
 */
#include "screens/title/table_choice.h"

#include "engine/scene/fields.h"
#include "hub/extension_utils.h"
#include "screens/title/intro_screen_ui_controller.h"

namespace rummy {

TableChoice::TableChoice(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void TableChoice::load(const Fields& fields) {
    roomCodeInputField = &fields.component<TextField>("roomCodeInputField");
    joinTableButton = &fields.component<UIButton>("joinTableButton");
}

void TableChoice::subscribe(const Scope& scope) {
    roomCodeInputField->onValueChanged.subscribe(scope, [this] { onRoomCodeChanged(); });
    roomCodeInputField->onSubmit.subscribe(scope, [this] { onJoinRoomSubmit(); });
}

bool TableChoice::hasEnoughCoins() const {
    // The bound itself is too little: 80 coins are refused, 81 pass.
    if (mServices.profile.totalCoins() > LEAST_COINS) return true;
    // These texts are the same in every language.
    mUI.dialogBox().Show("Insufficient Coins", "You don't have enough coins to start a game.", "OK", {});
    return false;
}

void TableChoice::playOffline() {
    mServices.tableLaunch.mGameMode = Constants::OFFLINE;
    if (hasEnoughCoins()) mUI.ShowWindow(WindowType::ChoosePlayersWindow);
}

void TableChoice::playOnline() {
    if (!mUI.IsConnectedToInternet()) return;
    mServices.tableLaunch.mGameMode = Constants::MULTIPLAYER;
    if (hasEnoughCoins()) mUI.ShowWindow(WindowType::ChoosePlayersWindow);
}

void TableChoice::playPrivateTable() {
    if (!mUI.IsConnectedToInternet()) return;
    mServices.tableLaunch.mGameMode = Constants::PRIVATE_TABLE;
    if (hasEnoughCoins()) mUI.ShowWindow(WindowType::PrivateTableWindow);
}

void TableChoice::onCreateTable() {
    if (!mUI.IsConnectedToInternet()) return;
    // The launch values may still hold the code of an earlier join, which must not go along with a
    // new table.
    mServices.tableLaunch.mJoinRoomCode.clear();
    mServices.tableLaunch.mGameMode = Constants::PRIVATE_TABLE;
    mUI.ShowWindow(WindowType::ChoosePlayersWindow);
}

void TableChoice::onJoinTable() {
    if (!mUI.IsConnectedToInternet()) return;
    roomCodeInputField->setText("");
    mUI.ShowWindow(WindowType::JoinTableWindow);
    joinTableButton->ChangeButtonState(UIButton::ButtonState::Disabled);
}

void TableChoice::onRoomCodeChanged() {
    const std::string& code = roomCodeInputField->text();
    mUI.log().debug("roomCode.text : {}", code);
    // Three characters keep the button disabled, four or more enable it; there is no upper bound
    // here.
    if (code.size() < ROOM_CODE_LENGTH) {
        joinTableButton->ChangeButtonState(UIButton::ButtonState::Disabled);
        return;
    }
    joinTableButton->ChangeButtonState(UIButton::ButtonState::Enabled);
    mRoomCode = code;
    mUI.log().debug("length > 3, enabling join room btn");
}

void TableChoice::onJoinRoomSubmit() {
    const std::string code = roomCodeInputField->text();
    // A submit comes from the text field, not from the button, so a disabled button doesn't stop
    // it and the length is checked again.
    if (code.size() < ROOM_CODE_LENGTH) return;
    mUI.log().debug("mRoomCode: {}", code);
    mServices.tableLaunch.mJoinRoomCode = code;
    // The game mode is not set on this path: the one from the earlier menu choice stays.
    mUI.HideWindow(WindowType::JoinTableWindow, [this] { LoadGameScene(); });
}

void TableChoice::onPlayersChosen(int numOfPlayers) {
    mServices.tableLaunch.mStartingLineup = numOfPlayers;
    LoadGameScene();
}

void TableChoice::LoadGameScene() {
    ExtensionUtils::InvokeDelayed(
        &mUI, [this] { startGameScene(); }, LOAD_DELAY);
}

void TableChoice::startGameScene() {
    // The HUD goes on top of the table scene, so the replacement comes first.
    mServices.scenes.replace(Game::GAMESCENENAME);
    mServices.scenes.addOnTop(Game::GAMESCENEHUDNAME);
}

} // namespace rummy
