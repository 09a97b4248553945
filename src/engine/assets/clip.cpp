/*
 * Wraps an rlottie animation: the constructor checks the JSON, loads it and turns its markers into
 * named frame ranges, which callers look up with `sequence` before asking `render` for single
 * frames.
 */
#include "engine/assets/clip.h"

#include "engine/assets/asset_error.h"

#include <nlohmann/json.hpp>
#include <rlottie.h>

#include <algorithm>

namespace rummy {

namespace {

/// rlottie trusts its input, and would crash on what this refuses.
bool looksLikeLottie(const std::string& json) {
    // With exceptions off, broken JSON gives a discarded value, for which `contains` is false, so
    // it is refused like any other misfit.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    const auto isPositive = [&](const char* key) {
        return root.contains(key) && root[key].is_number() && root[key] > 0;
    };
    return root.contains("layers") && root["layers"].is_array() &&
           std::ranges::all_of(std::array{"w", "h", "fr", "op"}, isPositive);
}

} // namespace

Clip::Clip(const std::string& json, std::string_view file) {
    if (looksLikeLottie(json)) mAnimation = rlottie::Animation::loadFromData(json, "", "", false);
    if (!mAnimation) throw AssetError(file, "not a Lottie animation");

    mSequences[""] = {0, std::max(1, static_cast<int>(mAnimation->totalFrame()))};
    // Markers give an end, sequences a count: 10 to 25 becomes 15 frames from 10. A marker without
    // length still gets one frame.
    for (const auto& [name, begin, end] : mAnimation->markers())
        mSequences[name] = {begin, std::max(1, end - begin)};
}

// Defined here because the header merely declares `rlottie::Animation`, and `unique_ptr` needs the
// complete type to delete it.
Clip::~Clip() = default;

Vec2 Clip::size() const {
    std::size_t width = 0;
    std::size_t height = 0;
    mAnimation->size(width, height);
    return {width, height};
}

float Clip::frameRate() const {
    return static_cast<float>(mAnimation->frameRate());
}

std::optional<Clip::Sequence> Clip::sequence(std::string_view name) const {
    const auto found = mSequences.find(name);
    return found == mSequences.end() ? std::nullopt : std::optional(found->second);
}

Bitmap Clip::render(int frame, int width, int height) const {
    Bitmap bitmap(width, height);
    const auto columns = static_cast<std::size_t>(width);
    // `frame` counts from the clip's start, not the sequence's, and must not be negative.
    mAnimation->renderSync(static_cast<std::size_t>(frame),
                           rlottie::Surface(bitmap.pixels.data(), columns, static_cast<std::size_t>(height),
                                            columns * sizeof(std::uint32_t)));
    return bitmap;
}

} // namespace rummy
