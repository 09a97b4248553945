#pragma once

#include <functional>
#include <string_view>

namespace rummy {

/// Takes the debug lines of the rules, which do no output of their own. When it is empty, no line is
/// composed.
using DebugLog = std::function<void(std::string_view line)>;

} // namespace rummy
