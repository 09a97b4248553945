#pragma once

#include "engine/core/lifetime.h"
#include "engine/draw/picture.h"

#include <functional>
#include <string>

namespace rummy {

/// Pictures from the network: downloaded, bounded in pixels as well as bytes, and decoded on the main loop.
class PictureLoader {
public:
    /// Null and the reason when the address, the download or the picture is no good.
    using Loaded = std::function<void(PictureRef picture, const std::string& error)>;

    /// Calls back only while `scope` is open.
    void LoadImage(Scope scope, const std::string& url, Loaded loaded);
};

} // namespace rummy
