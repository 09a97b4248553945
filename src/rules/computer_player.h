#pragma once

#include "rules/card.h"
#include "rules/debug_log.h"
#include "rules/rummy.h"
#include "rules/validator.h"

#include <optional>

namespace rummy {

/// The three decisions of a computer's turn, in the order it takes them. It looks only at its own hand and
/// the open card, and remembers nothing.
class ComputerPlayer {
public:
    explicit ComputerPlayer(WildFace wild, const DebugLog& log = {})
        : mWild(wild), mRummy(wild), mValidator(wild, log), mLog(log) {}

    /// Whether to take the open card: only when it ends up in a pure sequence or a set, and never a joker.
    bool isDiscardCardUseful(const Cards& hand, const Card& openCard) const;

    /// Whether the hand, as the finder groups it, is a valid declaration.
    bool isShowCorrect(const Cards& hand) const;

    /// The card to throw: the finder's last loose card, else the first card of a set. Nothing when every
    /// card is in a sequence; the turn must then throw some card of its own choice.
    std::optional<Card> getDiscardCard(const Cards& hand) const;

private:
    WildFace mWild;
    Rummy mRummy;
    Validator mValidator;
    DebugLog mLog;
};

} // namespace rummy
