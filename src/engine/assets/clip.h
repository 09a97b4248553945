#pragma once

#include "engine/draw/bitmap.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rlottie {
class Animation;
}

namespace rummy {

/// A vector animation: a Lottie file, whose markers name its sequences.
class Clip {
public:
    struct Sequence {
        int firstFrame = 0;
        int frameCount = 1;

        bool operator==(const Sequence&) const = default;
    };

    /// Throws `AssetError` when the text is no animation.
    Clip(const std::string& json, std::string_view file);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    Vec2 size() const;
    float frameRate() const;

    /// The empty name stands for the whole clip.
    std::optional<Sequence> sequence(std::string_view name) const;

    Bitmap render(int frame, int width, int height) const;

private:
    std::unique_ptr<rlottie::Animation> mAnimation;
    std::map<std::string, Sequence, std::less<>> mSequences;
};

using ClipRef = std::shared_ptr<const Clip>;

} // namespace rummy
