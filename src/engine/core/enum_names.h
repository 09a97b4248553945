#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// Declares, at namespace scope, an enumeration numbered from 0 whose values know their names, so that data
/// files, the store and the log can spell them out.
#define RUMMY_NAMED_ENUM(Type, ...)                                                                          \
    enum class Type : std::int32_t { __VA_ARGS__ };                                                          \
    constexpr std::string_view listedNames(Type /*tag*/) {                                                   \
        return #__VA_ARGS__;                                                                                 \
    }

namespace rummy {

template <class T>
concept NamedEnum = requires(T value) {
    listedNames(value);
};

namespace detail {
std::vector<std::string_view> splitListedNames(std::string_view list);
}

template <NamedEnum T>
std::span<const std::string_view> enumNames() {
    static const std::vector<std::string_view> NAMES = detail::splitListedNames(listedNames(T{}));
    return NAMES;
}

template <NamedEnum T>
std::string_view enumName(T value) {
    const auto index = static_cast<std::size_t>(value);
    return index < enumNames<T>().size() ? enumNames<T>()[index] : "?";
}

template <NamedEnum T>
std::optional<T> parseEnum(std::string_view name) {
    for (std::size_t index = 0; index < enumNames<T>().size(); ++index)
        if (enumNames<T>()[index] == name) return static_cast<T>(index);
    return std::nullopt;
}

} // namespace rummy
