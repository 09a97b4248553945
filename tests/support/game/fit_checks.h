#pragma once

#include "engine/scene/node.h"

#include <string>
#include <vector>

namespace rummy::testing {

/// Labels that are cut or smaller than 17 units, and buttons smaller than a finger, among what shows below
/// `node`. At 1280 x 720 a unit of the layout is a pixel: the screen on which sizes mean what they say.
std::vector<std::string> faultsBelow(const Node& node);

/// The labels shown below `node` whose text is cut or runs out of them: the part of the check above that
/// holds on a screen of any size.
std::vector<std::string> clippedLabels(const Node& node);

} // namespace rummy::testing
