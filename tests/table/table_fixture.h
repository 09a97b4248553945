#pragma once

#include "tests/support/game/test_game.h"
#include "tests/support/hands.h"

#include <algorithm>

namespace rummy::testing {

/// Opens an offline table and, before the deal starts, lays the stock so that the local seat is dealt
/// `local`, the open card is `open`, the cut card is `cut` and the stock's top card is `top`. The other seats
/// get whatever is left, in the shuffled order.
inline GameManager& openTable(TestGame& game, int seats, std::string_view local = "",
                              std::string_view open = "", std::string_view cut = "",
                              std::string_view top = "") {
    game.app().tableLaunch = TableLaunch{Constants::OFFLINE, seats, ""};
    game.engine().scenes.replace("GameScene4P");
    game.engine().scenes.addOnTop("GameSceneHUD");
    game.run();
    auto& table = dynamic_cast<GameManager&>(*game.app().tableLinks.table);
    if (local.empty()) return table;

    std::vector<Card> order(table.mCardsDeck.cardTexts().size(), Card{});
    std::vector<bool> isPlaced(order.size());
    const auto put = [&](std::size_t place, const Card& card) {
        order[place] = card;
        isPlaced[place] = true;
    };
    const Cards dealt = readCards(local);
    for (std::size_t i = 0; i < dealt.size(); ++i) put(i * static_cast<std::size_t>(seats), dealt[i]);
    const std::size_t afterDeal = 13U * static_cast<std::size_t>(seats);
    put(afterDeal, readCard(open));
    put(afterDeal + 1, readCard(cut));
    put(afterDeal + 2, readCard(top));
    std::vector<Card> rest;
    for (const std::string& text : table.mCardsDeck.cardTexts()) {
        const Card card = *Card::parse(text);
        if (std::find(order.begin(), order.end(), card) == order.end() || !contains(dealt, card)) {
            bool isUsed = false;
            for (std::size_t i = 0; i < order.size(); ++i)
                isUsed = isUsed || (isPlaced[i] && order[i] == card);
            if (!isUsed) rest.push_back(card);
        }
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!isPlaced[i]) order[i] = rest[next++];

    std::vector<int> indices;
    for (const Card& card : order) {
        const auto& texts = table.mCardsDeck.cardTexts();
        const auto at = std::find_if(texts.begin(), texts.end(),
                                     [&card](const std::string& text) { return *Card::parse(text) == card; });
        indices.push_back(static_cast<int>(at - texts.begin()));
    }
    if (!table.mCardsDeck.updateDeck(indices)) throw std::runtime_error("not a whole stock");
    return table;
}

/// The store of an offline player who has been here before, so that the title goes straight to its menu.
inline std::optional<std::string> returningPlayer() {
    TestGame first({.skin = 1});
    first.app().preferences.setPlayerName("Meera");
    first.app().preferences.setLoggedIn(true);
    first.engine().store.flush();
    return first.store.contents;
}

/// Runs the table until the hand's results begin, the local ring running out at each of its turns.
inline void runUntilResults(TestGame& game, const GameManager& table) {
    for (int second = 0; second < 4000 && !table.animated; ++second) game.run(1);
}

inline Node& nodeOf(GameManager& table, const Card& card) {
    return table.cards.find(card)->node();
}

/// Taps a card a little left of its middle, where the hand shows it.
inline void tapCard(TestGame& game, GameManager& table, const Card& card) {
    game.tapAt(TestGame::centreOf(nodeOf(table, card)) + Vec2(-25, 0));
}

} // namespace rummy::testing
