#pragma once

#include "engine/core/log.h"
#include "engine/store/store_file.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace rummy {

/// What the game keeps on the device: ints and strings by key. Writes stay in memory until `flush`.
class KeyValueStore {
public:
    /// A file that cannot be read is set aside, and the store starts empty.
    KeyValueStore(StoreFile& file, const Log& log);

    bool hasKey(std::string_view key) const { return mValues.contains(key); }

    /// A missing key, or one that holds the other type, reads as `fallback`.
    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    void setInt(std::string_view key, int value) { set(key, value); }
    void setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Replaces the file if anything has changed. A failure is logged, keeps the old file and is tried again
    /// by the next flush.
    void flush();

private:
    using Value = std::variant<int, std::string>;

    void set(std::string_view key, Value value);
    bool parse(const std::string& text);
    void setAside(std::string_view fault);

    StoreFile& mFile;
    const Log& mLog;
    std::map<std::string, Value, std::less<>> mValues;
    bool mHasChanged = false;
};

} // namespace rummy
