#pragma once

#include "engine/assets/clip.h"
#include "engine/assets/data.h"
#include "engine/core/color.h"
#include "engine/core/enum_names.h"
#include "engine/draw/picture.h"

#include <fmt/core.h>

#include <optional>
#include <string>
#include <vector>

namespace rummy {

class Assets;
class Font;

/// Reads the values of a data file as the game's types, loading the assets that they name. A type of one's
/// own takes part by having a `load(const Record&)`.
class Record {
public:
    Record(const Data& data, Assets& assets) : mData(data), mAssets(assets) {}

    const Data& data() const { return mData; }
    Assets& assets() const { return mAssets; }

    /// Leaves `target` at its default when the key is absent.
    template <class T>
    void read(std::string_view key, T& target) const {
        if (const Data* value = mData.find(key)) convert(*value, target);
    }

    template <class T>
    T require(std::string_view key) const {
        T target{};
        convert(mData.at(key), target);
        return target;
    }

    /// Runs `load`, and reports the fault of an asset that it needs at the place that asked for it.
    template <class Load>
    static auto onBehalfOf(const Data& place, Load load) {
        try {
            return load();
        } catch (const AssetError& error) {
            place.fail(error.what());
        }
    }

    static void convert(const Data& value, std::string& target);
    static void convert(const Data& value, bool& target);
    static void convert(const Data& value, int& target);
    static void convert(const Data& value, float& target);
    static void convert(const Data& value, Vec2& target); ///< One number stands for both.
    static void convert(const Data& value, Vec3& target);
    static void convert(const Data& value, Insets& target); ///< Left, top, right, bottom; or one for all.
    static void convert(const Data& value, Color& target);
    void convert(const Data& value, PictureRef& target) const;
    void convert(const Data& value, ClipRef& target) const;
    void convert(const Data& value, const Font*& target) const;

    template <NamedEnum T>
    static void convert(const Data& value, T& target) {
        const std::optional<T> parsed = parseEnum<T>(value.text());
        if (!parsed) value.fail(fmt::format("\"{}\" is none of {}", value.text(), listedNames(T{})));
        target = *parsed;
    }

    template <class T>
    void convert(const Data& value, std::vector<T>& target) const {
        target.clear();
        for (const Data& item : value.items()) convert(item, target.emplace_back());
    }

    template <class T>
    void convert(const Data& value, std::optional<T>& target) const {
        target.reset();
        if (!value.isNull()) convert(value, target.emplace());
    }

    template <class T>
    requires requires(T& target, const Record& record) { target.load(record); }
    void convert(const Data& value, T& target) const { target.load(Record(value, mAssets)); }

private:
    const Data& mData;
    Assets& mAssets;
};

} // namespace rummy
