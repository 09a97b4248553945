#pragma once

// How the fuzz targets read their inputs, which are lines of commands.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace rummy::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The input cut at its line breaks.
inline std::vector<std::string_view> lines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> out;
    std::string_view text = textOf(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

/// The digits at the start of `text` as a number, at most `most`; 0 without digits.
inline int leadingNumber(std::string_view text, int most) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value >= most) return most;
    }
    return value;
}

/// A property that the input broke ends the run as a finding, with the text that broke it when there is one.
inline void require(bool holds, std::string_view what, std::string_view text = "") {
    if (holds) return;
    std::fprintf(stderr, "broken: %.*s [%.*s]\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

} // namespace rummy::fuzz
