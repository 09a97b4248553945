#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace rummy::net {

/// Downloads of pictures by address, for the whole run: http and https only, each bounded in time and bytes.
/// Answers come only from `update`, on the main loop, and never after `cancel`.
class PictureFetcher {
public:
    static constexpr double TIME_LIMIT = 10;                   ///< Seconds for a whole download.
    static constexpr std::size_t BYTE_LIMIT = 2 * 1024 * 1024; ///< Of a picture file.

    using Done = std::function<void(bool ok, const std::string& bytes, const std::string& error)>;
    using Id = std::uint64_t;

    virtual ~PictureFetcher() = default;

    /// An address that is no http or https one fails, from the next `update`.
    virtual Id fetch(const std::string& url, Done done) = 0;
    virtual void cancel(Id id) = 0;
    /// Each frame: hands over what has finished.
    virtual void update() = 0;
};

} // namespace rummy::net
