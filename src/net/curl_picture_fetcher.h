#pragma once

#include "net/picture_fetcher.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rummy::net {

/// Picture downloads on libcurl's multi interface, which `update` drives without ever waiting: the name
/// lookups run on libcurl's own threads, everything else on the caller's. A few downloads run at once and
/// the rest wait their turn, so that a long list of avatars neither floods the network nor times out
/// waiting in libcurl's queue.
class CurlPictureFetcher final : public PictureFetcher {
public:
    static constexpr std::size_t RUNNING_AT_ONCE = 6;
    static constexpr std::size_t MOST_WAITING = 512; ///< Beyond these, a new download fails at once.
    static constexpr long MOST_REDIRECTS = 3;

    /// A relative address ("/pictures/a.png") is taken against `base`, such as the game server's
    /// "http://127.0.0.1:47800/"; without a base it fails.
    explicit CurlPictureFetcher(std::string base = {});
    ~CurlPictureFetcher() override;
    CurlPictureFetcher(const CurlPictureFetcher&) = delete;
    CurlPictureFetcher& operator=(const CurlPictureFetcher&) = delete;

    Id fetch(const std::string& url, Done done) override;
    void cancel(Id id) override;
    void update() override;

    /// The absolute http or https address that `url` stands for, or nothing.
    std::optional<std::string> resolve(const std::string& url) const;

    struct Transfer; ///< One download under way, in curl_picture_fetcher.cpp.

private:
    struct Waiting {
        std::string url;
        Done done;
    };
    struct Finished {
        bool ok = false;
        std::string bytes;
        std::string error;
        Done done;
    };

    void fail(Id id, std::string error, Done done);
    void startWaiting();
    void collect();

    std::string mBase;
    void* mMulti = nullptr;
    Id mLastId = 0;
    std::deque<std::pair<Id, Waiting>> mWaiting;
    std::map<Id, std::unique_ptr<Transfer>> mRunning;
    std::map<Id, Finished> mFinished; ///< Handed over by the next `update`, in order.
    std::map<Id, Finished> mHanding;  ///< Those that this `update` is handing over.
};

} // namespace rummy::net
