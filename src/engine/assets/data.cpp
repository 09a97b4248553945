/*
 * Turns YAML text into a tree of `Data` values that remember their file and line, so that a
 * reader's wrong expectation can be reported where it was written. `DataBuilder` converts the
 * yaml-cpp nodes, and `DataCache` keeps the results by file name. Lookups mark the values they
 * find, and `checkAllRead` later uses these marks to expose unknown keys. `overlay` merges one
 * tree into another.
 */
#include "engine/assets/data.h"

#include <fmt/core.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>

namespace rummy {

struct DataBuilder {
    /// An alias can make a value contain itself.
    static constexpr int DEEPEST = 64;

    std::shared_ptr<const std::string> mFile;

    Data build(const YAML::Node& node, int depth) const {
        Data data;
        data.mFile = mFile;
        data.mLine = std::max(node.Mark().line, 0) + 1;
        if (depth > DEEPEST) data.fail("nested too deeply");
        if (node.IsScalar()) {
            data.mKind = Data::Kind::Text;
            data.mText = node.Scalar();
        } else if (node.IsSequence()) {
            data.mKind = Data::Kind::List;
            for (const YAML::Node& item : node) data.mChildren.push_back(build(item, depth + 1));
        } else if (node.IsMap()) {
            data.mKind = Data::Kind::Map;
            for (const auto& member : node) addMember(data, member.first, build(member.second, depth + 1));
        }
        return data;
    }

    static void addMember(Data& map, const YAML::Node& key, Data value) {
        value.mKey = key.Scalar();
        // Faults point at the key, even if its value starts on a later line. For a duplicate, this
        // is the second place.
        value.mLine = key.Mark().line + 1;
        if (std::ranges::count(map.mChildren, value.mKey, &Data::mKey) > 0)
            value.fail(fmt::format("\"{}\" is given twice", value.mKey));
        map.mChildren.push_back(std::move(value));
    }
};

Data Data::parse(const std::string& yaml, std::string_view file) {
    try {
        return DataBuilder{std::make_shared<const std::string>(file)}.build(YAML::Load(yaml), 0);
    } catch (const YAML::Exception& error) {
        throw AssetError(fmt::format("{}:{}", file, error.mark.line + 1), error.msg);
    }
}

Data DataCache::parse(const std::string& yaml, std::string_view file) {
    const std::lock_guard lock(mMutex);
    auto found = mFiles.find(file);
    // The text is compared too, as games with different asset folders can use one name for
    // different contents. The lock is held while parsing, so a second game waits and then gets the
    // finished result.
    if (found != mFiles.end() && found->second.yaml == yaml) return found->second.data;
    Data data = Data::parse(yaml, file);
    if (found == mFiles.end())
        mFiles.emplace(std::string(file), Parsed{yaml, data});
    else
        found->second = Parsed{yaml, data};
    // The caller's copy collects its own read marks; the stored one stays unmarked.
    return data;
}

const std::string& Data::text() const {
    if (mKind != Kind::Text) fail("expected a single value");
    return mText;
}

const std::vector<Data>& Data::items() const {
    if (!isList()) fail("expected a list");
    return mChildren;
}

const std::vector<Data>& Data::members() const {
    if (!isMap() && !isNull()) fail("expected keys and values");
    return mChildren;
}

const Data* Data::find(std::string_view key) const {
    const auto found = std::ranges::find(members(), key, &Data::mKey);
    if (found == mChildren.end()) return nullptr;
    // Looking a key up is what counts as reading it, even through a const value.
    found->mIsRead = true;
    return &*found;
}

const Data& Data::at(std::string_view key) const {
    const Data* value = find(key);
    if (value == nullptr) fail(fmt::format("\"{}\" is missing", key));
    return *value;
}

void Data::overlay(const Data& other) {
    // Laying {b: 3, c: 4} over {a: 1, b: 2} gives {a: 1, b: 3, c: 4}. A merged map also takes the
    // other's place, so its later faults name the overlaying file.
    if (isList() && other.isList() && mKey == "children") {
        overlayByName(other);
    } else if (isMap() && other.isMap()) {
        for (const Data& member : other.mChildren) {
            const auto own = std::ranges::find(mChildren, member.mKey, &Data::mKey);
            if (own == mChildren.end())
                mChildren.push_back(member);
            else
                own->overlay(member);
        }
        mKey = other.mKey;
        mFile = other.mFile;
        mLine = other.mLine;
    } else {
        *this = other;
    }
}

void Data::overlayByName(const Data& other) {
    for (const Data& item : other.mChildren) {
        // An item without a "name" fails here, on either side. New names go to the end.
        const std::string& name = item.at("name").text();
        const auto own = std::ranges::find_if(
            mChildren, [&](const Data& child) { return child.at("name").text() == name; });
        if (own == mChildren.end())
            mChildren.push_back(item);
        else
            own->overlay(item);
    }
}

void Data::checkAllRead() const {
    for (const Data& child : mChildren) {
        // List items have no key to misspell, so they are not checked themselves, but the maps
        // inside them are.
        if (isMap() && !child.mIsRead) child.fail(fmt::format("\"{}\" means nothing here", child.mKey));
        child.checkAllRead();
    }
}

void Data::setSubject(const std::string& subject) {
    mSubject = subject;
    // Copied all the way down, because a value knows nothing of its parent when it fails.
    for (Data& child : mChildren) child.setSubject(subject);
}

void Data::fail(std::string_view fault) const {
    const std::string place = fmt::format("{}:{}", mFile ? *mFile : "?", mLine);
    throw AssetError(mSubject.empty() ? place : place + ": " + mSubject, fault);
}

} // namespace rummy
