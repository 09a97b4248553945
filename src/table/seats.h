#pragma once

#include <string>

namespace rummy {

class CardObject;
class GameManager;
struct Player;
struct SeatPlace;

/// Binds the seats of a hand to the places at the table, and shows who sits there.
class Seats {
public:
    explicit Seats(GameManager& table) : mTable(table) {}

    /// For 2, 3 or 4 seats; seat 1 is the local player at the bottom.
    void allotSeats();

    /// Flies a card to an opponent's place, where it is put away face down.
    void flyToSeat(CardObject& card, const Player& player, float duration);

    /// Shows every seat's name, picture and, for the local seat, its chips.
    void setAllProfiles();
    void updatePlayerInfo(int playerID, const std::string& name, int picID);
    /// A seat's profile, from the room (`fromPhoton`) or from this table.
    void updatePlayerInfo(int playerID, const std::string& name, int picID, const std::string& avtarUrl,
                          bool fromPhoton);
    void updateLocalPlayerInfo();

    /// On the master, every computer seat's profile goes to the others.
    void sendPlayerProfile();
    void sendPlayerProfile(const Player& player);
    /// The seat takes the name of the table of names under `profId`.
    void updateRandomProfile(Player& player, int profId);

private:
    void setPlayerPic(const Player& player, int picID);
    void showName(const Player& player, const std::string& name);

    GameManager& mTable;
};

} // namespace rummy
