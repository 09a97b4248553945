/*
 * Cuts text into views of the caller's characters, which must outlive the results.
 */
#include "engine/core/strings.h"

namespace rummy {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator is a piece too, so "a,,b" gives three pieces and an empty
    // text gives one.
    pieces.push_back(text);
    return pieces;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\r\n";
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

std::string_view firstWordOf(std::string_view text) {
    // Without a blank the search gives npos, and substr takes the whole text.
    return text.substr(0, text.find_first_of(" \t\n\r\f\v"));
}

} // namespace rummy
