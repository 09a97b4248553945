#pragma once

#include "engine/toolkit/text_field.h"
#include "screens/title/title_services.h"
#include "ui/widgets/ui_button.h"

#include <string>

namespace rummy {

class IntroScreenUIController;

/// The choice of a table from the menu: against the computer, a random online table, or a private one by
/// its code. It writes the launch values that the table scene reads, and loads that scene.
class TableChoice {
public:
    /// A table of any kind takes more coins than this.
    static constexpr int LEAST_COINS = 80;
    static constexpr std::size_t ROOM_CODE_LENGTH = 4;
    static constexpr float LOAD_DELAY = 0.2f;

    TableChoice(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void subscribe(const Scope& scope);

    void playOffline();
    void playOnline();
    void playPrivateTable();
    void onCreateTable();
    void onJoinTable();
    void onRoomCodeChanged();
    void onJoinRoomSubmit();
    void onPlayersChosen(int numOfPlayers);
    void LoadGameScene();

private:
    /// Tells the player when they have too few.
    bool hasEnoughCoins() const;
    void startGameScene();

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    TextField* roomCodeInputField = nullptr;
    UIButton* joinTableButton = nullptr;
    std::string mRoomCode;
};

} // namespace rummy
