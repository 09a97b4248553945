#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Text is UTF-8. A character is what a reader counts as one: a letter with its accents, or a whole emoji.
namespace rummy::unicode {

/// Makes text from outside fit to show: broken bytes become U+FFFD, tabs become blanks, and control
/// characters other than the line break go.
std::string cleaned(std::string_view text);

std::vector<std::string_view> characters(std::string_view text);

std::size_t length(std::string_view text);

/// The first `count` characters, or all of them when there are fewer.
std::string_view prefix(std::string_view text, std::size_t count);

std::string toUpper(std::string_view text);

} // namespace rummy::unicode
