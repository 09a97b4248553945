#pragma once

#include "net/picture_fetcher.h"

#include <map>
#include <string>
#include <vector>

namespace rummy::testing {

/// Downloads that the test answers: each `fetch` waits until `answer` gives its outcome, which the next
/// `update` hands over, unless it was cancelled.
class FakePictureFetcher final : public net::PictureFetcher {
public:
    struct Download {
        std::string url;
        Done done;
        bool isCancelled = false;
        bool isAnswered = false;
    };

    Id fetch(const std::string& url, Done done) override {
        downloads.push_back({url, std::move(done)});
        return downloads.size();
    }

    void cancel(Id id) override {
        Download& download = downloads.at(id - 1);
        download.isCancelled = true;
        mReady.erase(id);
    }

    void update() override {
        for (auto& [id, outcome] : std::exchange(mReady, {})) {
            Download& download = downloads.at(id - 1);
            download.isAnswered = true;
            download.done(outcome.ok, outcome.bytes, outcome.error);
        }
    }

    /// The outcome of the download `index` (0 for the first), for the next `update`.
    void answer(std::size_t index, bool ok, std::string bytes, std::string error = {}) {
        mReady[index + 1] = {ok, std::move(bytes), std::move(error)};
    }
    /// Every download not yet answered, with `bytes`.
    void answerAll(const std::string& bytes) {
        for (std::size_t index = 0; index < downloads.size(); ++index)
            if (!downloads[index].isCancelled && !downloads[index].isAnswered) answer(index, true, bytes);
    }

    std::vector<Download> downloads;

private:
    struct Outcome {
        bool ok;
        std::string bytes;
        std::string error;
    };
    std::map<Id, Outcome> mReady;
};

} // namespace rummy::testing
