/*
 * Checks that the nesting of a message is bounded: `nestsWithin` judges the raw text, `depthOf` a
 * parsed value, and `parseMessage` and `readAnswer` turn down text that goes beyond the limit.
 */
#include "net/envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace rummy::net {
namespace {

using nlohmann::json;

// Brackets inside texts, escaped quotes among them, are no nesting.
TEST(Nesting, CountsTheListsAndObjectsOfTheTextAloneAndRefusesWhatGoesDeeper) {
    struct Case {
        std::string text;
        std::size_t most;
        bool within;
    };
    // An escaped quote does not end its text, but the quote after an escaped backslash does, so
    // the `[[]]` behind it counts and the depth is 3. Surplus closing brackets must not take the
    // count below 0, or the `[[` after them would pass as 1.
    const std::vector<Case> cases{
        {"7", 0, true},
        {"[]", 0, false},
        {"[]", 1, true},
        {R"({"a": [1, {"b": []}]})", 4, true},
        {R"({"a": [1, {"b": []}]})", 3, false},
        {R"(["[[[[", "{{{{"])", 1, true},
        {R"(["\"[[[", "\\", [[]]])", 3, true},
        {R"(["\"[[[", "\\", [[]]])", 2, false},
        {"[]]]][[]]", 2, true},
        {"[]]]][[]]", 1, false},
        {std::string(10'000, '[') + std::string(10'000, ']'), 9'999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(nestsWithin(c.text, c.most), c.within);
    }
    EXPECT_EQ(depthOf(json::parse(R"({"a": [1, {"b": []}], "c": 2})")), 4u);
    EXPECT_EQ(depthOf(json(5)), 0u);
}

TEST(Nesting, AMessageNestedBeyondTheBoundReadsAsNoMessage) {
    // substr later takes one bracket off each end, leaving MAX_MESSAGE_DEPTH - 2 lists; with the
    // message and its body around them that is exactly the limit.
    const std::string deepest =
        std::string(limits::MAX_MESSAGE_DEPTH - 1, '[') + std::string(limits::MAX_MESSAGE_DEPTH - 1, ']');
    const json read = parseMessage(R"({"id": 1, "ok": true, "body": {"x": )" +
                                   deepest.substr(1, deepest.size() - 2) + "}}");
    ASSERT_TRUE(read.is_object());
    EXPECT_EQ(depthOf(read), limits::MAX_MESSAGE_DEPTH);
    const std::string deeper = std::string(200'000, '[') + std::string(200'000, ']');
    EXPECT_TRUE(parseMessage(R"({"id": 1, "ok": true, "body": {"x": )" + deeper + "}}").is_discarded());
    EXPECT_FALSE(readAnswer(R"({"id": 1, "ok": true, "body": {"x": )" + deeper + "}}"));
    EXPECT_TRUE(
        readAnswer(R"({"id": 1, "ok": true, "body": {"x": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}})"));
}

} // namespace
} // namespace rummy::net
