#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rummy {

struct Url {
    std::string scheme; ///< In lower case.
    std::string host;   ///< Empty for an address such as "mailto:x@example.org".

    /// Nothing unless the text is a well-formed absolute address.
    static std::optional<Url> parse(std::string_view text);
};

} // namespace rummy
