// The file of the key-value store, as the game finds it at start: whatever is in it, the store starts, and
// what it then writes reads back as the same values.

#include "engine/store/key_value_store.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>
#include <vector>

namespace rummy::fuzz {
namespace {

class MemoryFile final : public StoreFile {
public:
    explicit MemoryFile(std::string contents) : mContents(std::move(contents)) {}

    std::string name() const override { return "store.json"; }
    std::string read(std::error_code& error) override {
        error.clear();
        return mContents;
    }
    std::error_code replace(std::string_view contents) override {
        mContents = std::string(contents);
        return {};
    }
    std::string setAside(std::error_code& error) override {
        error.clear();
        mContents.clear();
        return "store.json.unreadable";
    }
    const std::string& contents() const { return mContents; }

private:
    std::string mContents;
};

/// Every key that the game reads, and a few that the input may name.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> ALL{"",         "a",       "coins",   "playerName", "guestAvatarID",
                                              "language", "soundOn", "musicOn", "skin",       "deviceId",
                                              "x"};
    return ALL;
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    const Log log([](Log::Level, std::string_view) {});
    MemoryFile file{std::string(textOf(data, size))};
    KeyValueStore store(file, log);
    store.setString("written", "ü\"\\\n");
    store.setInt("count", -7);
    store.flush();

    MemoryFile copy(file.contents());
    KeyValueStore again(copy, log);
    bool same = again.getInt("count", 0) == -7 && again.getString("written") == "ü\"\\\n";
    for (const std::string& key : keys()) {
        same = same && store.hasKey(key) == again.hasKey(key) &&
               store.getInt(key, 12345) == again.getInt(key, 12345) &&
               store.getString(key, "none") == again.getString(key, "none");
    }
    require(same, "what the store wrote reads back otherwise", file.contents());
    return 0;
}
