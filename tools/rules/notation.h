#pragma once

#include "rules/card.h"
#include "rules/meld.h"

#include <stdexcept>
#include <string>
#include <string_view>

/// Cards as a person types them: face, suit and deck ("10h0", "as1"), a printed joker "x0" or "x1", blanks
/// between cards and "/" between groups.
namespace rummy::notation {

/// A text that cannot be read; `what()` says why.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Takes the first word off the front of `text`; empty when there is none.
std::string_view takeWord(std::string_view& text);

// The readers throw `Unreadable`.
Card readCard(std::string_view word);
Cards readCards(std::string_view text);
Melds readGroups(std::string_view text);

std::string write(const Card& card);
std::string write(const Cards& cards);
std::string write(const Melds& groups);
std::string write(MeldState state);

/// "groups | loose cards"
std::string write(const Melds& groups, const Cards& loose);

} // namespace rummy::notation
