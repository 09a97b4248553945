#pragma once

#include "engine/core/event.h"
#include "engine/draw/picture.h"
#include "rules/card.h"
#include "rules/player.h"

#include <string>
#include <vector>

namespace rummy {

/// How a hand ended, for the result table.
struct ResultInfo {
    int mRoundWinner = 0;              ///< The winner's player id.
    int mRoundWinnings = 0;            ///< What the losers pay the winner.
    int mLocalId = 1;                  ///< The local seat's player id.
    WildFace mWild{0};                 ///< The cut joker's face.
    std::vector<PictureRef> mPictures; ///< Each seat's picture, in the order of the seats.
};

/// The table of every seat's hand after a hand ends.
class ResultTable {
public:
    virtual ~ResultTable() = default;

    virtual bool isShowing() const = 0;

    /// Shows a row for each seat, winner first. When the local seat won, credits the winnings to its chips
    /// and to the profile, and counts the win. The list keeps its seats and their order.
    virtual void setPlayers(std::vector<Player>& players, const ResultInfo& info) = 0;

    virtual void hide() = 0;
};

/// What the table asks of its heads-up display, which lies in a scene over the table's.
class TableHud {
public:
    virtual ~TableHud() = default;

    /// Null until the display's scene has it.
    virtual ResultTable* resultScreen() = 0;

    /// At the end of each deal: the chat button goes, the pause flag clears and the table's screen shows.
    virtual void onHandDealt() = 0;

    /// Opens the game-over screen, and closes the chat window once it is open.
    virtual void showGameOverScreen() = 0;
    virtual void closeGameOverScreen() = 0;
    virtual void closeGameplayScreen() = 0;

    /// The window with a new private table's code, for the player to pass on; `markup` is the code as shown.
    virtual void showShareCodeWindow(const std::string& markup) = 0;
    virtual void closeShareCodeWindow() = 0;

    /// Sets up the buttons after a hand for the table mode, and for online-looking tables the countdown.
    virtual void prepareTable(int gameType) = 0;
    virtual void stopCountdown() = 0;

    /// Seconds left of the countdown to the next hand.
    virtual int countDown() const = 0;
};

/// What the heads-up display asks of the table.
class TableControls {
public:
    virtual ~TableControls() = default;

    virtual void resetUIForNextGame() = 0;
    virtual void launchOfflineGame() = 0;
    virtual void startRematch() = 0;
    virtual void sendRematchRequest() = 0;

    /// Leaves the table, but not its scene.
    virtual void quitApp() = 0;
    /// Leaves the table's room, if it has one, before the title takes over.
    virtual void leaveRoom() = 0;
    virtual void handlePause(bool isPaused) = 0;
    virtual void shareRoomCode() = 0;
    virtual void showProgress(const std::string& message) = 0;

    /// Whether this client leads an online table; true at a table without network.
    virtual bool isMasterClient() const = 0;

    /// Shows an interstitial ad when one is ready.
    virtual void showInterstitial() = 0;
};

/// The table and its display, each registered while its scene is up.
struct TableLinks {
    TableHud* hud = nullptr;        ///< The heads-up display.
    TableControls* table = nullptr; ///< The table controller.

    /// A seat's turn ring is full, with the seat's player id.
    Event<int> onTimerTimeOut;
};

} // namespace rummy
