/*
 * Downloads pictures over http and https without blocking the caller. `fetch` merely queues an
 * address; `update` moves queued downloads into free slots, lets libcurl work, collects what ended
 * and then calls the callbacks. An id passes from waiting to running to finished to being handed
 * over, and a download that cannot start goes straight to finished, so failures also reach the
 * callback through `update`.
 */
#include "net/curl_picture_fetcher.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace rummy::net {

namespace {

constexpr std::string_view ALLOWED_SCHEMES = "http,https";
constexpr long CONNECT_TIME_MS = 5000;

std::size_t wholeMilliseconds(double seconds) {
    return static_cast<std::size_t>(seconds * 1000);
}

// Owns the parsed address; a copy would free the same handle twice.
struct UrlHandle {
    UrlHandle() : handle(curl_url()) {}
    ~UrlHandle() { curl_url_cleanup(handle); }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    std::optional<std::string> part(CURLUPart which) const {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
        std::string copy(text);
        curl_free(text);
        return copy;
    }

    CURLU* handle;
};

} // namespace

// libcurl keeps raw pointers to this object and its error buffer while the download runs, so it
// lives on the heap and must not move.
struct CurlPictureFetcher::Transfer {
    Transfer(Id theId, Done theDone) : id(theId), easy(curl_easy_init()), done(std::move(theDone)) {}
    ~Transfer() { curl_easy_cleanup(easy); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t length = size * count;
        // Catches a body whose length was not announced beforehand. Exactly `BYTE_LIMIT` bytes
        // still pass.
        if (transfer.bytes.size() + length > BYTE_LIMIT) {
            transfer.isTooLarge = true;
            return 0; // libcurl ends the download with a write error
        }
        transfer.bytes.append(data, length);
        return length;
    }

    Id id;
    CURL* easy;
    Done done;
    std::string bytes;
    bool isTooLarge = false;
    // Starts zeroed, so that `collect` can tell whether libcurl wrote a message.
    std::array<char, CURL_ERROR_SIZE> error{};
};

CurlPictureFetcher::CurlPictureFetcher(std::string base) : mBase(std::move(base)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    mMulti = curl_multi_init();
}

CurlPictureFetcher::~CurlPictureFetcher() {
    // The easy handles must leave the multi handle before either is cleaned up. Downloads that
    // have not been answered end without a callback.
    for (auto& [id, transfer] : mRunning) curl_multi_remove_handle(mMulti, transfer->easy);
    mRunning.clear();
    curl_multi_cleanup(mMulti);
    curl_global_cleanup();
}

std::optional<std::string> CurlPictureFetcher::resolve(const std::string& url) const {
    if (url.empty()) return std::nullopt;
    const UrlHandle parsed;
    if (parsed.handle == nullptr) return std::nullopt;
    if (!mBase.empty() && curl_url_set(parsed.handle, CURLUPART_URL, mBase.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    // Set on top of the base, a relative address is resolved against it and an absolute one
    // replaces it: with a base whose path is /x/, "a.png" becomes /x/a.png on the same host.
    if (curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    const std::optional<std::string> scheme = parsed.part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::optional<std::string> host = parsed.part(CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    return parsed.part(CURLUPART_URL);
}

// The callback is not called from in here, even on failure, so the caller has the id before any
// answer comes.
PictureFetcher::Id CurlPictureFetcher::fetch(const std::string& url, Done done) {
    const Id id = ++mLastId;
    const std::optional<std::string> address = resolve(url);
    if (!address) {
        fail(id, "not an http or https address", std::move(done));
    } else if (mWaiting.size() >= MOST_WAITING) {
        fail(id, "too many downloads waiting", std::move(done));
    } else {
        mWaiting.emplace_back(id, Waiting{*address, std::move(done)});
    }
    return id;
}

// Looks in each place where the id may be, and its callback is then not called. A callback that
// cancels its own id changes nothing, as its entry has already been taken out.
void CurlPictureFetcher::cancel(Id id) {
    std::erase_if(mWaiting, [id](const auto& waiting) { return waiting.first == id; });
    mFinished.erase(id);
    mHanding.erase(id);
    if (const auto found = mRunning.find(id); found != mRunning.end()) {
        curl_multi_remove_handle(mMulti, found->second->easy);
        mRunning.erase(found);
    }
}

void CurlPictureFetcher::fail(Id id, std::string error, Done done) {
    Finished& finished = mFinished[id];
    finished.error = std::move(error);
    finished.done = std::move(done);
}

void CurlPictureFetcher::startWaiting() {
    while (mRunning.size() < RUNNING_AT_ONCE && !mWaiting.empty()) {
        auto [id, waiting] = std::move(mWaiting.front());
        mWaiting.pop_front();
        auto transfer = std::make_unique<Transfer>(id, std::move(waiting.done));
        CURL* easy = transfer->easy;
        if (easy == nullptr) {
            fail(id, "cannot start a download", std::move(transfer->done));
            continue;
        }
        // libcurl copies string options such as this one, so `waiting` may go; the pointers for
        // written data, errors and private data below are not copied.
        curl_easy_setopt(easy, CURLOPT_URL, waiting.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ALLOWED_SCHEMES.data());
        // `resolve` saw just the first address, so redirects need the same limit on schemes.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_SCHEMES.data());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MOST_REDIRECTS);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(wholeMilliseconds(TIME_LIMIT)));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIME_MS);
        // Stops a download whose announced length is too great; `Transfer::write` counts the bytes
        // that really come.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(BYTE_LIMIT));
        // A status of 400 or more becomes an error, so an error page is not handed over as a
        // picture.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "rummy");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (curl_multi_add_handle(mMulti, easy) != CURLM_OK) {
            fail(id, "cannot start a download", std::move(transfer->done));
            continue;
        }
        mRunning.emplace(id, std::move(transfer));
    }
}

void CurlPictureFetcher::collect() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(mMulti, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* data = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
        // Copied now, because the message is not valid after its handle is removed from the multi
        // handle.
        const CURLcode result = message->data.result;
        auto& transfer = *static_cast<Transfer*>(data);
        Finished finished;
        finished.done = std::move(transfer.done);
        if (result == CURLE_OK) {
            finished.ok = true;
            finished.bytes = std::move(transfer.bytes);
        } else if (transfer.isTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            finished.error = fmt::format("larger than {} bytes", BYTE_LIMIT);
        } else {
            finished.error =
                transfer.error[0] != 0 ? std::string(transfer.error.data()) : curl_easy_strerror(result);
        }
        const Id id = transfer.id;
        curl_multi_remove_handle(mMulti, message->easy_handle);
        mRunning.erase(id);
        mFinished[id] = std::move(finished);
    }
}

void CurlPictureFetcher::update() {
    startWaiting();
    int running = 0;
    curl_multi_perform(mMulti, &running);
    collect();
    // Fills the slots that `collect` has just freed; these downloads get going with the next
    // update.
    startWaiting();
    // A callback may fetch or cancel: each answer is taken out before it is given, and what a callback
    // starts is answered by a later update.
    mHanding = std::move(mFinished);
    mFinished.clear();
    while (!mHanding.empty()) {
        // The smallest id goes first, whichever download ended first. The node keeps the answer
        // alive during its callback, and the loop asks for the beginning anew because the callback
        // may cancel others.
        auto node = mHanding.extract(mHanding.begin());
        Finished& finished = node.mapped();
        if (finished.done) finished.done(finished.ok, finished.bytes, finished.error);
    }
}

} // namespace rummy::net
