#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rummy {

/// A missing or broken asset. The game checks all of them as it starts, and stops with this one line.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string_view place, std::string_view fault)
        : std::runtime_error(std::string(place) + ": " + std::string(fault)) {}
};

} // namespace rummy
