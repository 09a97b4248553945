#pragma once

#include "engine/scene/placement.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {
inline namespace VantoUiFramework {

// A layout record is a JSON array with an object for each rectangle, whose members are texts such as
// "(0.5, 1.0)". Its angles are those on the screen, not those against the parent.

/// Rounds every number to one decimal.
std::string writeLayoutRecord(std::span<const Placement> rectangles);

/// A member that is missing reads as zeros. Nothing when any part of the record is unreadable.
std::optional<std::vector<Placement>> readLayoutRecord(std::string_view json);

} // namespace VantoUiFramework
} // namespace rummy
