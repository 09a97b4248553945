/*
 * Turns the text of data values into the engine's types. Words and single numbers are parsed
 * directly, and a value that does not parse is reported through its own `fail`. Vectors and insets
 * go through `numbers`, which calls back into the float conversion for each component. Pictures,
 * clips and fonts are looked up by name in the assets, inside `onBehalfOf`.
 */
#include "engine/assets/record.h"

#include "engine/assets/assets.h"
#include "engine/core/strings.h"

#include <array>

namespace rummy {

namespace {

template <class T>
T expect(const Data& value, std::optional<T> parsed, std::string_view kind) {
    // `fail` must not return here, since the next line dereferences the optional.
    if (!parsed) value.fail(fmt::format("\"{}\" is not {}", value.text(), kind));
    return *parsed;
}

template <std::size_t Count>
std::array<float, Count> numbers(const Data& value) {
    if (value.isList() && value.items().size() != Count)
        value.fail(fmt::format("expected {} numbers", Count));
    std::array<float, Count> result{};
    // A list's length has been checked by now, so the index stays in range. A lone 5 is converted
    // Count times, which gives insets of 5 on all four sides.
    for (std::size_t index = 0; index < Count; ++index)
        Record::convert(value.isList() ? value.items()[index] : value, result[index]);
    return result;
}

} // namespace

void Record::convert(const Data& value, std::string& target) {
    target = value.text();
}

void Record::convert(const Data& value, bool& target) {
    // The match is exact, so "True" and "1" both fail.
    target = value.text() == "true";
    if (!target && value.text() != "false")
        value.fail(fmt::format("\"{}\" is not true or false", value.text()));
}

void Record::convert(const Data& value, int& target) {
    target = expect(value, parseNumber<int>(value.text()), "a whole number");
}

void Record::convert(const Data& value, float& target) {
    target = expect(value, parseNumber<float>(value.text()), "a number");
}

void Record::convert(const Data& value, Vec2& target) {
    const auto [x, y] = numbers<2>(value);
    target = {x, y};
}

void Record::convert(const Data& value, Vec3& target) {
    const auto [x, y, z] = numbers<3>(value);
    target = {x, y, z};
}

void Record::convert(const Data& value, Insets& target) {
    const auto [left, top, right, bottom] = numbers<4>(value);
    target = {left, top, right, bottom};
}

void Record::convert(const Data& value, Color& target) {
    target = expect(value, Color::parse(value.text()), "a colour");
}

void Record::convert(const Data& value, PictureRef& target) const {
    target = onBehalfOf(value, [&, name = value.text()] { return mAssets.picture(name); });
}

void Record::convert(const Data& value, ClipRef& target) const {
    target = onBehalfOf(value, [&, name = value.text()] { return mAssets.clip(name); });
}

void Record::convert(const Data& value, const Font*& target) const {
    // The target only borrows the font and must not outlive it.
    target = onBehalfOf(value, [&, name = value.text()] { return &mAssets.font(name); });
}

} // namespace rummy
