#pragma once

#include "rules/card.h"
#include "rules/meld.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace rummy::wire {

// Readers of a call's arguments, which come from a peer: each answers nothing when the argument is missing
// or of another type.
std::optional<int> intAt(const nlohmann::json& args, std::size_t index);
std::optional<bool> boolAt(const nlohmann::json& args, std::size_t index);
std::optional<std::string> stringAt(const nlohmann::json& args, std::size_t index);
std::optional<std::vector<int>> intsAt(const nlohmann::json& args, std::size_t index);

/// Whether `order` holds each of 0 .. count - 1 exactly once.
bool isPermutation(const std::vector<int>& order, std::size_t count);

/// A card as it travels: face value, suit and deck number.
nlohmann::json cardNumbers(const Card& card);

/// Melds as they travel: face values, values, ranks, suits and deck numbers of every card in meld order,
/// and the number of cards of each meld.
struct MeldPayload {
    std::vector<int> faceValues, values, ranks, symbols, deckNumbers, meldCounts;

    static MeldPayload of(const Melds& melds);
    /// The six arrays from `args`, starting at `first`.
    static std::optional<MeldPayload> read(const nlohmann::json& args, std::size_t first);
    void appendTo(nlohmann::json& args) const;

    /// The melds again, the cards rebuilt from face value, suit and deck (their points and rank are the
    /// card's own); nothing when the counts do not add up or a card is no card of the stock.
    std::optional<Melds> rebuild() const;
};

} // namespace rummy::wire
