#pragma once

#include "engine/assets/asset_error.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

/// A value of a YAML file that knows where it was written. Whatever does not fit the reader's expectation
/// throws an `AssetError` with the file and the line.
class Data {
public:
    static Data parse(const std::string& yaml, std::string_view file);

    bool isNull() const { return mKind == Kind::Null; }
    bool isList() const { return mKind == Kind::List; }
    bool isMap() const { return mKind == Kind::Map; }

    /// What this value is called in the map that holds it.
    const std::string& key() const { return mKey; }

    const std::string& text() const;
    const std::vector<Data>& items() const;

    /// The values of a map, in the order written. Null counts as an empty map.
    const std::vector<Data>& members() const;
    const Data* find(std::string_view key) const;
    const Data& at(std::string_view key) const;

    /// The members of a map or the items of a list, for changing them.
    std::vector<Data>& children() { return mChildren; }

    /// Lays `other` over this value. Maps merge by key, and the items of lists called "children" by their
    /// "name"; anything else is replaced.
    void overlay(const Data& other);

    /// Fails at the first key that nobody has looked for, which is most likely misspelt.
    void checkAllRead() const;

    /// From now on, faults in this value and in those below it name their subject, such as `node "title"`.
    void setSubject(const std::string& subject);

    [[noreturn]] void fail(std::string_view fault) const;

private:
    friend struct DataBuilder;
    enum class Kind { Null, Text, List, Map };

    void overlayByName(const Data& other);

    Kind mKind = Kind::Null;
    std::string mKey;
    std::string mText;
    std::vector<Data> mChildren;
    std::shared_ptr<const std::string> mFile;
    int mLine = 0;
    std::string mSubject;
    mutable bool mIsRead = false;
};

/// Files parsed once for several games that run side by side in one process and read the same assets. Each
/// game asks with the bytes that it read and gets a copy of its own, the same as a parse of those bytes.
class DataCache {
public:
    Data parse(const std::string& yaml, std::string_view file);

private:
    struct Parsed {
        std::string yaml;
        Data data;
    };

    std::mutex mMutex;
    std::map<std::string, Parsed, std::less<>> mFiles;
};

} // namespace rummy
