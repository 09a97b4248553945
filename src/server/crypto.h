#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rummy::server {

/// `bytes` bytes from the operating system's strong generator, as upper-case hexadecimal.
std::string randomHex(std::size_t bytes);

using Digest = std::array<unsigned char, 32>;

Digest sha256(std::string_view text);

} // namespace rummy::server
