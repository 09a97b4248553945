#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "table/timer.h"

namespace rummy {

/// Where a seat sits at the table: the bottom for the local player, the left, the top or the right.
enum class Side { Bottom, Left, Top, Right };

/// The scene objects of one of the four places at the table.
struct SeatPlace {
    Side side = Side::Bottom;
    Node* mSeatPosition = nullptr; ///< Where the seat's cards go.
    Node* mProfile = nullptr;      ///< The picture, name and marks.
    Timer* mTimer = nullptr;
    Node* mGlow = nullptr;
    Node* leftTexture = nullptr; ///< Marks a player who left.
    Node* mDeclareIcon = nullptr;
    Node* mDeclareText = nullptr;
    Node* mPlayerLeftText = nullptr;
    Label* mPlayerNameText = nullptr;
    Image* mPicture = nullptr; ///< The picture inside the profile's mask; null if it has none.
    Lifetime mGlowSpin;
};

} // namespace rummy
