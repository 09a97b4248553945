/*
 * Converts call arguments between JSON and typed values, and answers std::nullopt where a type,
 * position or range does not fit. Melds travel as six parallel arrays: of() flattens them,
 * appendTo() writes them, read() takes them back in the same order, and rebuild() checks that they
 * agree before it groups the cards again.
 */
#include "online/wire_args.h"

#include <array>

namespace rummy::wire {

std::optional<int> intAt(const nlohmann::json& args, std::size_t index) {
    // The bounds test must come before `args[index]`, which nlohmann's const access does not check
    // itself. A float such as 3.0 is refused.
    if (!args.is_array() || index >= args.size() || !args[index].is_number_integer()) return std::nullopt;
    // Read as 64 bits so that the range can be tested: 2147483648 is refused and not wrapped to a
    // negative int.
    const auto value = args[index].get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<bool> boolAt(const nlohmann::json& args, std::size_t index) {
    if (!args.is_array() || index >= args.size() || !args[index].is_boolean()) return std::nullopt;
    return args[index].get<bool>();
}

std::optional<std::string> stringAt(const nlohmann::json& args, std::size_t index) {
    if (!args.is_array() || index >= args.size() || !args[index].is_string()) return std::nullopt;
    return args[index].get<std::string>();
}

// All or nothing: one bad entry voids the list, while an empty array gives an empty vector.
std::optional<std::vector<int>> intsAt(const nlohmann::json& args, std::size_t index) {
    if (!args.is_array() || index >= args.size() || !args[index].is_array()) return std::nullopt;
    const nlohmann::json& list = args[index];
    std::vector<int> values;
    values.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::optional<int> value = intAt(list, i);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// The right length, no index out of range and none twice together mean that each index occurs
// once. For a count of 3, {2, 0, 1} passes and {0, 0, 2} fails at the second 0.
bool isPermutation(const std::vector<int>& order, std::size_t count) {
    if (order.size() != count) return false;
    std::vector<bool> seen(count, false);
    for (const int index : order) {
        if (index < 0 || static_cast<std::size_t>(index) >= count || seen[static_cast<std::size_t>(index)])
            return false;
        seen[static_cast<std::size_t>(index)] = true;
    }
    return true;
}

nlohmann::json cardNumbers(const Card& card) {
    return {card.mFaceValue, static_cast<int>(card.mSymbol), card.mDeck};
}

// Melds of 3 and 4 cards give five arrays of 7 entries and the meldCounts {3, 4}.
MeldPayload MeldPayload::of(const Melds& melds) {
    MeldPayload payload;
    for (const Meld& meld : melds) {
        for (const Card& card : meld.mCards) {
            payload.faceValues.push_back(card.mFaceValue);
            payload.values.push_back(card.mValue);
            payload.ranks.push_back(card.mRank);
            payload.symbols.push_back(static_cast<int>(card.mSymbol));
            payload.deckNumbers.push_back(card.mDeck);
        }
        payload.meldCounts.push_back(meld.getCardCount());
    }
    return payload;
}

// Takes the positions `first` to `first + 5`, in the order that appendTo() writes. Whether the
// lengths agree is left to rebuild().
std::optional<MeldPayload> MeldPayload::read(const nlohmann::json& args, std::size_t first) {
    MeldPayload payload;
    const std::array<std::vector<int>*, 6> arrays{&payload.faceValues,  &payload.values,
                                                  &payload.ranks,       &payload.symbols,
                                                  &payload.deckNumbers, &payload.meldCounts};
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        std::optional<std::vector<int>> values = intsAt(args, first + i);
        if (!values) return std::nullopt;
        *arrays.at(i) = std::move(*values);
    }
    return payload;
}

void MeldPayload::appendTo(nlohmann::json& args) const {
    for (const std::vector<int>* array : {&faceValues, &values, &ranks, &symbols, &deckNumbers, &meldCounts})
        args.push_back(*array);
}

// Cards are made from face value, symbol and deck alone; the values and ranks received are only
// checked for length.
std::optional<Melds> MeldPayload::rebuild() const {
    const std::size_t cards = faceValues.size();
    if (values.size() != cards || ranks.size() != cards || symbols.size() != cards ||
        deckNumbers.size() != cards)
        return std::nullopt;
    std::size_t total = 0;
    for (const int count : meldCounts) {
        // A count of 0 would never equal the size of the open meld, and nextMeld would stop
        // advancing.
        if (count <= 0) return std::nullopt;
        total += static_cast<std::size_t>(count);
    }
    // This equality keeps `meldCounts[nextMeld]` in range below and closes the last meld at the
    // last card: with {3, 4}, melds close at i = 2 and i = 6.
    if (total != cards) return std::nullopt;
    Melds melds;
    Cards open;
    std::size_t nextMeld = 0;
    for (std::size_t i = 0; i < cards; ++i) {
        const std::optional<Card> card = Card::fromNumbers(faceValues[i], symbols[i], deckNumbers[i]);
        if (!card) return std::nullopt;
        open.push_back(*card);
        if (open.size() == static_cast<std::size_t>(meldCounts[nextMeld])) {
            melds.emplace_back(std::move(open));
            // A moved-from container has no guaranteed content, so it is emptied before the next
            // meld.
            open.clear();
            ++nextMeld;
        }
    }
    return melds;
}

} // namespace rummy::wire
