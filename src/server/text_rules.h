#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::server {

/// Ids, keys and names that travel as plain words: `least` to `most` characters of A-Z a-z 0-9 _ -.
bool isPlainName(std::string_view text, std::size_t least, std::size_t most);

/// The display name as it is kept, with the blanks round it dropped; nothing when it breaks the rules of
/// names: 3 to 25 characters, no control characters, not only blanks.
std::optional<std::string> keptDisplayName(std::string_view text);

} // namespace rummy::server
