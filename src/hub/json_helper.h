#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

/// Records as JSON text. A record names its fields with `NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT`.
namespace rummy::JSONHelper {

template <class T>
std::string SerializeJSON(const T& obj) {
    return nlohmann::json(obj).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// Nothing when the text is not such a record.
template <class T>
std::optional<T> DeSerializeJSON(std::string_view text) {
    try {
        return nlohmann::json::parse(text).get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace rummy::JSONHelper
