/*
 * Keeps ints and strings by key in memory, read from a JSON file on construction and written back
 * only by `flush`. Setting and deleting change `mValues` and note in `mHasChanged` whether
 * anything differs, so that an unchanged store is never written. A file that cannot be read or
 * parsed is set aside, and the store starts empty.
 */
#include "engine/store/key_value_store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

namespace rummy {

namespace {

// Unsigned numbers are tested as such, since a huge one read as signed could wrap into range. With
// a 32-bit int, 3000000000 is refused.
bool isInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return std::in_range<int>(value.get<std::uint64_t>());
    return value.is_number_integer() && std::in_range<int>(value.get<std::int64_t>());
}

// Null both for a missing key and for a value of another type, so the getters give their fallback
// in either case.
template <class T, class Map>
const T* lookUp(const Map& values, std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

} // namespace

KeyValueStore::KeyValueStore(StoreFile& file, const Log& log) : mFile(file), mLog(log) {
    std::error_code error;
    const std::string text = mFile.read(error);
    // No file yet is no fault: the store starts empty and nothing is logged.
    if (error == std::errc::no_such_file_or_directory) return;
    if (error)
        setAside(error.message());
    else if (!parse(text))
        setAside("not a JSON object of ints and strings");
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    const int* value = lookUp<int>(mValues, key);
    return value != nullptr ? *value : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const auto* value = lookUp<std::string>(mValues, key);
    return value != nullptr ? *value : std::string(fallback);
}

void KeyValueStore::deleteKey(std::string_view key) {
    mHasChanged |= mValues.erase(std::string(key)) > 0;
}

void KeyValueStore::deleteAll() {
    mHasChanged |= !mValues.empty();
    mValues.clear();
}

void KeyValueStore::flush() {
    if (!mHasChanged) return;
    auto record = nlohmann::json::object();
    for (const auto& entry : mValues)
        std::visit([&](const auto& value) { record[entry.first] = value; }, entry.second);

    // Bytes that are not valid UTF-8 are written as replacement characters; by default `dump`
    // would throw on them.
    const std::string text = record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (const std::error_code error = mFile.replace(text))
        mLog.error("Could not save {}: {}", mFile.name(), error.message());
    else
        mHasChanged = false;
}

void KeyValueStore::set(std::string_view key, Value value) {
    const auto [entry, isNew] = mValues.try_emplace(std::string(key));
    // A new entry starts with a default value, which may equal the one being set, so `isNew` has
    // to count as a change too.
    mHasChanged |= isNew || entry->second != value;
    entry->second = std::move(value);
}

// One value of another kind, such as 1.5 or a nested object, fails the whole file. Entries read
// before it stay in `mValues` until `setAside` clears them.
bool KeyValueStore::parse(const std::string& text) {
    const auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) return false;
    for (const auto& [key, value] : record.items()) { // NOLINT(readability-use-anyofallof): it fills too
        if (value.is_string())
            mValues.emplace(key, value.get<std::string>());
        else if (isInt(value))
            mValues.emplace(key, value.get<int>());
        else
            return false;
    }
    return true;
}

void KeyValueStore::setAside(std::string_view fault) {
    mValues.clear();
    std::error_code error;
    const std::string aside = mFile.setAside(error);
    const std::string outcome = error ? "it could not be set aside: " + error.message() : "kept as " + aside;
    mLog.error("{} is unreadable ({}); {}. Starting afresh.", mFile.name(), fault, outcome);
}

} // namespace rummy
