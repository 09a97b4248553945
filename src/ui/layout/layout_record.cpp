/*
 * Turns placements into JSON text and back. Both directions use the same member names and the same
 * bracketed number lists, so a name changed in one must change in the other. Reading is all or
 * nothing: one bad element discards the whole result.
 */
#include "ui/layout/layout_record.h"

#include "engine/core/strings.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace rummy {
inline namespace VantoUiFramework {

namespace {

using Json = nlohmann::ordered_json;

std::string textOf(Vec2 value) {
    return fmt::format("({:.1f}, {:.1f})", value.x, value.y);
}

std::string textOf(Vec3 value) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", value.x, value.y, value.z);
}

// Returns false only for a member that is there but unusable: not a string, not numeric, or with
// fewer numbers than the vector has axes. Surplus numbers are ignored, so "(1, 2, 3)" read into a
// Vec2 gives 1 and 2.
template <class Vector>
bool readVector(const Json& element, const char* member, Vector& target) {
    target = Vector(0);
    // Must precede the lookups below, since indexing a const JSON object by a missing key is
    // undefined behaviour.
    if (!element.contains(member)) return true;
    if (!element[member].is_string()) return false;
    std::string_view text = element[member].get_ref<const std::string&>();
    if (text.empty()) return true;
    // The brackets are optional, but are stripped only as a pair.
    if (text.starts_with('(') && text.ends_with(')')) text = text.substr(1, text.size() - 2);

    const std::vector<std::string_view> pieces = split(text, ',');
    for (int axis = 0; axis < Vector::length(); ++axis) {
        const auto index = static_cast<std::size_t>(axis);
        const auto number = index < pieces.size() ? parseNumber<float>(trim(pieces[index])) : std::nullopt;
        if (!number) return false;
        target[axis] = *number;
    }
    return true;
}

// The scale is stored with three numbers, of which x and y are kept. On failure the rectangle may
// be half filled, so the caller must drop it.
bool readRectangle(const Json& element, Placement& rectangle) {
    Vec3 scale(0);
    const bool isReadable =
        element.is_object() && readVector(element, "anchoredPosition", rectangle.anchoredPosition) &&
        readVector(element, "anchorMax", rectangle.anchorMax) &&
        readVector(element, "anchorMin", rectangle.anchorMin) && readVector(element, "localScale", scale) &&
        readVector(element, "sizeDelta", rectangle.sizeDelta) &&
        readVector(element, "pivot", rectangle.pivot) &&
        readVector(element, "eulerAngles", rectangle.eulerAngles);
    rectangle.scale = Vec2(scale);
    return isReadable;
}

} // namespace

std::string writeLayoutRecord(std::span<const Placement> rectangles) {
    Json record = Json::array();
    for (const Placement& rectangle : rectangles)
        record.push_back({{"anchoredPosition", textOf(rectangle.anchoredPosition)},
                          {"anchorMax", textOf(rectangle.anchorMax)},
                          {"anchorMin", textOf(rectangle.anchorMin)},
                          {"localScale", textOf(Vec3(rectangle.scale, 1))},
                          {"sizeDelta", textOf(rectangle.sizeDelta)},
                          {"pivot", textOf(rectangle.pivot)},
                          {"eulerAngles", textOf(rectangle.eulerAngles)}});
    return record.dump();
}

std::optional<std::vector<Placement>> readLayoutRecord(std::string_view json) {
    // With exceptions turned off, malformed text yields a discarded value, which is no array and
    // so ends in nullopt. An empty array is valid and gives an empty vector.
    const Json record = Json::parse(json, nullptr, false);
    if (!record.is_array()) return std::nullopt;
    std::vector<Placement> rectangles;
    for (const Json& element : record)
        if (!readRectangle(element, rectangles.emplace_back())) return std::nullopt;
    return rectangles;
}

} // namespace VantoUiFramework
} // namespace rummy
