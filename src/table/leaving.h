#pragma once

#include <string>

namespace rummy {

class GameManager;

/// The app going to the background and back, quitting the table, and the dialogs that lead off it.
class Leaving {
public:
    explicit Leaving(GameManager& table) : mTable(table) {}

    void handlePause(bool isPaused);
    void quitApp();
    void onHideInfoDialog();

    /// Stops every ring and asks the player to leave: any answer goes back to the title.
    void showOpponentLeftDialog(const std::string& title, const std::string& message);
    void loadTitleScene();

    float mBgTimeOut = 45;

private:
    GameManager& mTable;
    double mPauseTime = 0;
};

} // namespace rummy
