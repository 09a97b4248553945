#pragma once

#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/draw/picture.h"
#include "engine/platform/rasterizer.h"
#include "net/picture_fetcher.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

/// The width and height that a PNG or JPEG file declares in its header, or nothing for another kind of file
/// or a header that is cut short.
std::optional<std::pair<int, int>> declaredPictureSize(std::string_view bytes);

/// Pictures from the network: downloaded, bounded in pixels as well as bytes, and decoded on the main loop.
class PictureLoader {
public:
    /// A picture may be at most this wide or high, and hold at most `MOST_PIXELS`, whatever its file's size.
    static constexpr int MOST_SIDE = 4096;
    static constexpr long MOST_PIXELS = 2048L * 2048;
    /// Layout units are half of a picture's pixels, as for the game's own art.
    static constexpr float PIXELS_PER_UNIT = 2;

    /// Null and the reason when the address, the download or the picture is no good.
    using Loaded = std::function<void(PictureRef picture, const std::string& error)>;

    /// Without a fetcher every load fails.
    PictureLoader(net::PictureFetcher* fetcher, Rasterizer& rasterizer, const Log& log);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    /// Calls back only while `scope` is open, from a later `update`; a download whose scope closes first is
    /// cancelled.
    void LoadImage(Scope scope, const std::string& url, Loaded loaded);

    /// Each frame, on the main loop.
    void update();

private:
    struct Request {
        Scope scope;
        Loaded loaded;
    };

    void finish(net::PictureFetcher::Id id, bool ok, const std::string& bytes, const std::string& error);
    /// The picture, or why there is none.
    std::pair<PictureRef, std::string> decode(const std::string& bytes) const;

    net::PictureFetcher* mFetcher;
    Rasterizer& mRasterizer;
    const Log& mLog;
    std::map<net::PictureFetcher::Id, Request> mRequests;
    std::vector<Request> mRefused; ///< For want of a fetcher: answered by the next `update`.
};

} // namespace rummy
