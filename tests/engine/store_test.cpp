/*
 * Checks how a key-value store keeps entries in memory, writes them on a flush and reads them
 * back. The usual path is to change a store, flush it and construct a second store over the same
 * file, since the constructor does the reading. DiskStoreFile works in a temporary folder, while
 * MemoryStoreFile keeps the contents as a string, counts replaces and can be told to fail.
 * LogLines gathers what the stores log, so silence can be checked as well as errors.
 */
#include "engine/store/key_value_store.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace rummy {
namespace {

namespace fs = std::filesystem;

TEST(KeyValueStore, ValuesSurviveAFlushAndAReload) {
    const TempFolder folder;
    DiskStoreFile file(folder / "store.json");
    LogLines log;
    // The two ends of the int range show that no value is narrowed on its way through the file.
    const std::vector<std::pair<std::string, int>> ints{
        {"zero", 0}, {"coins", 1250}, {"debt", -40}, {"most", INT_MAX}, {"least", INT_MIN}};
    const std::vector<std::pair<std::string, std::string>> strings{
        {"empty", ""},
        {"name", "Zoë Łukasz 👍🏽"},
        {"awkward", "quote \" backslash \\ break \n tab \t"}};
    {
        KeyValueStore store(file, log.log);
        for (const auto& [key, value] : ints) store.setInt(key, value);
        for (const auto& [key, value] : strings) store.setString(key, value);
        store.setString("dropped", "soon gone");
        // Keys go through the file as text too, so one beyond ASCII has to come back unchanged.
        store.setInt("ünïcode kéy", 7);
        store.deleteKey("dropped");
        store.flush();

        // Until the next flush, later changes are in memory only.
        store.setInt("coins", 9);
        // The temporary store reads the file afresh and finds the flushed 1250, while the first
        // store already holds 9.
        EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 1250);
    }
    // The first store has gone out of scope with its 9 unflushed, and the loop below still expects
    // 1250: destroying a store does not save it.
    const KeyValueStore reloaded(file, log.log);
    // The fallback matches none of the saved values, so a lost key would show.
    for (const auto& [key, value] : ints) EXPECT_EQ(reloaded.getInt(key, 12345), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(reloaded.getString(key, "?"), value) << key;
    EXPECT_EQ(reloaded.getInt("ünïcode kéy"), 7);
    EXPECT_FALSE(reloaded.hasKey("dropped"));
    EXPECT_TRUE(log.lines.empty());

    // What the player has is theirs alone.
    EXPECT_EQ(fs::status(folder / "store.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // The draft beside the store must not outlive a flush that succeeded.
    EXPECT_FALSE(fs::exists(folder / "store.json.new"));
}

TEST(KeyValueStore, EmptiedKeysStayEmptyAfterAReload) {
    MemoryStoreFile file;
    file.contents = R"({"a": 1, "b": "two", "c": 3})";
    LogLines log;
    KeyValueStore store(file, log.log);
    store.deleteKey("a");
    store.flush();
    EXPECT_FALSE(KeyValueStore(file, log.log).hasKey("a"));
    // Deleting one key leaves its neighbours in the file.
    EXPECT_TRUE(KeyValueStore(file, log.log).hasKey("b"));

    store.deleteAll();
    store.flush();
    const KeyValueStore reloaded(file, log.log);
    EXPECT_FALSE(reloaded.hasKey("b"));
    EXPECT_FALSE(reloaded.hasKey("c"));
}

TEST(KeyValueStore, AKeyThatHoldsTheOtherTypeReadsAsTheFallback) {
    MemoryStoreFile file;
    LogLines log;
    KeyValueStore store(file, log.log);
    store.setInt("number", 12);
    store.setString("digits", "12");

    // Runs once on the live store and once on a reloaded one, so the difference between 12 and
    // "12" has to hold in memory and in the file alike.
    const auto expectTypesKeptApart = [](const KeyValueStore& read) {
        EXPECT_EQ(read.getInt("number", -1), 12);
        EXPECT_EQ(read.getString("number", "fallback"), "fallback");
        EXPECT_EQ(read.getString("digits", "fallback"), "12");
        // Digits in a string are not converted: the caller gets its fallback although the key
        // exists.
        EXPECT_EQ(read.getInt("digits", -1), -1);
        EXPECT_TRUE(read.hasKey("digits"));
        EXPECT_EQ(read.getInt("missing"), 0);
        EXPECT_EQ(read.getString("missing"), "");
    };
    expectTypesKeptApart(store);
    store.flush();
    expectTypesKeptApart(KeyValueStore(file, log.log));

    // Setting a key of the other type replaces it.
    store.setString("number", "twelve");
    // One key holds one value, so the int 12 is gone, not hidden behind the string.
    EXPECT_EQ(store.getInt("number", -1), -1);
    EXPECT_EQ(store.getString("number"), "twelve");
}

TEST(KeyValueStore, BrokenUtf8IsSavedAsTheReplacementCharacter) {
    MemoryStoreFile file;
    LogLines log;
    KeyValueStore store(file, log.log);
    store.setString("name", "Zo\xff");
    store.flush();
    // Asserted first, because a write that broke on the bad byte would make the reload below
    // meaningless.
    ASSERT_EQ(file.replaces, 1);
    // The stray byte 0xFF becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(KeyValueStore(file, log.log).getString("name"), "Zo\xEF\xBF\xBD");
    EXPECT_TRUE(log.lines.empty());
}

TEST(KeyValueStore, AFlushWritesOnlyWhenSomethingHasChanged) {
    MemoryStoreFile file;
    file.contents = R"({"coins": 10, "name": "Zoë"})";
    LogLines log;
    KeyValueStore store(file, log.log);
    // Gives the number of replaces caused by a change and the flush after it. The count is taken
    // before the change, so a write made by the change itself would be caught too. The calls below
    // share one store, and each starts from what the last one left.
    const auto writesAfter = [&](const std::function<void()>& change) {
        const int before = file.replaces;
        change();
        store.flush();
        return file.replaces - before;
    };

    EXPECT_EQ(writesAfter([] {}), 0) << "as loaded";
    EXPECT_EQ(writesAfter([&] { store.setInt("coins", 10); }), 0) << "the same int";
    EXPECT_EQ(writesAfter([&] { store.setString("name", "Zoë"); }), 0) << "the same string";
    EXPECT_EQ(writesAfter([&] { store.deleteKey("missing"); }), 0) << "no such key";
    EXPECT_EQ(writesAfter([&] { store.setInt("coins", 11); }), 1);
    EXPECT_EQ(writesAfter([] {}), 0) << "already written";
    EXPECT_EQ(writesAfter([&] { store.setString("coins", "11"); }), 1) << "the same digits as a string";
    // Zero is also what getInt gives for a missing key, so the store has to compare presence and
    // not just the value read.
    EXPECT_EQ(writesAfter([&] { store.setInt("fresh", 0); }), 1) << "a new key, even of the default value";
    EXPECT_EQ(writesAfter([&] { store.deleteKey("fresh"); }), 1);
    EXPECT_EQ(writesAfter([&] { store.deleteAll(); }), 1);
    EXPECT_EQ(writesAfter([&] { store.deleteAll(); }), 0) << "already empty";

    // With no file and no entries there is nothing to save, and a flush must not create an empty
    // file.
    MemoryStoreFile absent;
    KeyValueStore fresh(absent, log.log);
    fresh.flush();
    EXPECT_EQ(absent.replaces, 0);
    EXPECT_FALSE(absent.contents);
}

TEST(KeyValueStore, AFailedWriteOnDiskKeepsTheOldFileAndTheNextFlushRetries) {
    const TempFolder folder;
    DiskStoreFile file(folder / "store.json");
    LogLines log;
    KeyValueStore store(file, log.log);
    store.setInt("coins", 1);
    store.flush();
    const std::string saved = folder.read("store.json");

    // The draft cannot be written while a folder stands in its place.
    fs::create_directories(folder / "store.json.new" / "in the way");
    store.setInt("coins", 2);
    // This flush fails at the draft, before the store's own file is touched, so the saved contents
    // stay byte for byte the same.
    store.flush();
    EXPECT_TRUE(log.has(Log::Level::Error, "Could not save"));
    EXPECT_EQ(folder.read("store.json"), saved);
    EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 1);

    fs::remove_all(folder / "store.json.new");
    // Nothing is set again here: the failed flush left the change pending, and that alone makes
    // this one write the 2.
    store.flush();
    EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 2);
    EXPECT_FALSE(fs::exists(folder / "store.json.new"));
}

TEST(KeyValueStore, AFileThatRefusesAWriteIsAskedAgainByTheNextFlush) {
    MemoryStoreFile file;
    file.contents = R"({"coins": 1})";
    file.replaceError = std::make_error_code(std::errc::no_space_on_device);
    LogLines log;
    KeyValueStore store(file, log.log);
    store.setInt("coins", 2);
    store.flush();
    // The fake counts a refused replace as well, so this shows one attempt and not one success.
    EXPECT_EQ(file.replaces, 1);
    EXPECT_EQ(file.contents, R"({"coins": 1})");
    EXPECT_TRUE(log.has(Log::Level::Error, "memory.json"));

    store.flush();
    EXPECT_EQ(file.replaces, 2) << "the change is still to be saved";

    // Once the fault is gone, the first of two flushes writes and the second finds nothing
    // pending, which takes the count from 2 to 3 and not to 4.
    file.replaceError.clear();
    store.flush();
    store.flush();
    EXPECT_EQ(file.replaces, 3);
    EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 2);
}

TEST(KeyValueStore, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    // Some of these are valid JSON of the wrong shape. One entry of an unsupported type condemns
    // the whole file: in "a flag" the sound of corrupts the good coins too, and hasKey is false.
    // The binary case passes its length, as its leading zero byte would otherwise end the string.
    // 4294967296 is 2 to the power of 32, which would turn into 0 if cut to 32 bits.
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {"not JSON", "{\"coins\": 10,"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x01", 3)},
        {"a list", "[1, 2]"},
        {"a string", "\"coins\""},
        {"a fraction", R"({"coins": 1.5})"},
        {"a flag", R"({"coins": 10, "sound": true})"},
        {"a null", R"({"coins": null})"},
        {"a nested object", R"({"coins": {"gold": 1}})"},
        {"beyond an int", R"({"coins": 4294967296})"},
    };
    for (const auto& [fault, contents] : cases) {
        SCOPED_TRACE(fault);
        const TempFolder folder;
        folder.write("store.json", contents);
        DiskStoreFile file(folder / "store.json");
        LogLines log;
        KeyValueStore store(file, log.log);
        EXPECT_FALSE(store.hasKey("coins"));
        // Asserted before the texts, so that both searches below must match the same single line.
        ASSERT_EQ(log.lines.size(), 1U);
        EXPECT_TRUE(log.has(Log::Level::Error, "unreadable"));
        EXPECT_TRUE(log.has(Log::Level::Error, "store.json.unreadable"));
        // The file is moved and not copied, which leaves its place free for the next flush.
        EXPECT_FALSE(fs::exists(folder / "store.json"));
        EXPECT_EQ(folder.read("store.json.unreadable"), contents);

        store.setInt("coins", 3);
        store.flush();
        EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 3);
        // The reload just above read a good file, so the count stays at the one line from the
        // first load.
        EXPECT_EQ(log.lines.size(), 1U);
    }
}

TEST(KeyValueStore, EachUnreadableFileIsKeptUnderANameOfItsOwn) {
    const TempFolder folder;
    DiskStoreFile file(folder / "store.json");
    LogLines log;
    for (const std::string_view broken : {"first", "second", "third"}) {
        folder.write("store.json", broken);
        // Constructing the store is the whole step: it reads the broken file and sets it aside,
        // which clears the name for the next round.
        const KeyValueStore store(file, log.log);
    }
    EXPECT_EQ(folder.read("store.json.unreadable"), "first");
    EXPECT_EQ(folder.read("store.json.unreadable-2"), "second");
    EXPECT_EQ(folder.read("store.json.unreadable-3"), "third");

    // A folder in the store's place cannot be read either.
    fs::create_directories(folder / "store.json");
    const KeyValueStore store(file, log.log);
    EXPECT_TRUE(fs::is_directory(folder / "store.json.unreadable-4"));
    // One line for each of the three broken files and one for the folder.
    EXPECT_EQ(log.lines.size(), 4U);
}

TEST(KeyValueStore, OnlyAMissingFileStartsEmptyWithoutAWord) {
    LogLines log;
    MemoryStoreFile missing;
    EXPECT_FALSE(KeyValueStore(missing, log.log).hasKey("coins"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(missing.asides.empty());

    // The contents are good but cannot be read, which counts as unreadable and not as missing:
    // they are set aside and an error is logged.
    MemoryStoreFile refused;
    refused.contents = R"({"coins": 1})";
    refused.readError = std::make_error_code(std::errc::permission_denied);
    EXPECT_FALSE(KeyValueStore(refused, log.log).hasKey("coins"));
    EXPECT_THAT(refused.asides, ::testing::ElementsAre(R"({"coins": 1})"));
    EXPECT_TRUE(log.has(Log::Level::Error, "kept as memory.json.old"));

    // Both the parse and the setting aside fail here. The store still starts, empty, and logs what
    // happened.
    MemoryStoreFile stuck;
    stuck.contents = "{";
    stuck.setAsideError = std::make_error_code(std::errc::read_only_file_system);
    EXPECT_FALSE(KeyValueStore(stuck, log.log).hasKey("coins"));
    EXPECT_TRUE(log.has(Log::Level::Error, "could not be set aside"));
}

} // namespace
} // namespace rummy
