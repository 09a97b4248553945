/*
 * Checks that what players type survives the chat's own text shapes: the writers' output goes back
 * into the lenient reader and the splitter, and must return the same name, line and tag. One test
 * pins the exact text, spacing included. The others use names and lines full of quotes, bars and
 * braces, or hand over broken records. They all work on plain strings, with no game running.
 */
#include "hub/chat_texts.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

using ChatTexts::field;
using ChatTexts::readLenient;

TEST(ChatTexts, KeepTheShapesThatPeersSend) {
    EXPECT_EQ(ChatTexts::chatLine("Theo", "hi all"), R"({ name : Theo,message :"hi all"})");
    EXPECT_EQ(ChatTexts::friendRequest("A1B2", "Theo"), R"({ sender : "A1B2",senderName :"Theo"})");
    EXPECT_EQ(ChatTexts::privateMessage("Theo accepted", "ACCEPTED"), "Theo accepted|ACCEPTED");
}

TEST(ChatTexts, WhatPlayersTypeComesBackAsTyped) {
    struct Case {
        std::string name;
        std::string line;
    };
    for (const Case& c : {Case{"Theo", "hi"}, Case{R"(a,b "c" }d\)", R"(x",message :"forged)"},
                          Case{"name :evil", "a|b,c}"}, Case{"  spaced ", "  "}}) {
        const auto fields = readLenient(ChatTexts::chatLine(c.name, c.line));
        // Blanks around the name are lost on the way, while the message, which stands in quotes,
        // keeps even a line of two spaces.
        const std::string trimmedName = c.name == "  spaced " ? "spaced" : c.name;
        EXPECT_EQ(field(fields, "name"), trimmedName) << c.name;
        EXPECT_EQ(field(fields, "message"), c.line) << c.line;
        // Two fields and no more: the typed quote, comma and colon must not add a second message
        // field that holds "forged".
        EXPECT_EQ(fields.size(), 2U);
    }
    const auto request = readLenient(ChatTexts::friendRequest(R"(id"x)", R"(N",sender :"other)"));
    EXPECT_EQ(field(request, "sender"), R"(id"x)");
    EXPECT_EQ(field(request, "senderName"), R"(N",sender :"other)");
}

TEST(ChatTexts, ReadsWhatItCanOfAnythingElse) {
    EXPECT_TRUE(readLenient("").empty());
    EXPECT_TRUE(readLenient("not a record").empty());
    EXPECT_EQ(field(readLenient(R"({"name":"Ann","message":"x"})"), "name"), "Ann");
    EXPECT_EQ(field(readLenient(R"({ name : Ann,message :"unclosed)"), "message"), "unclosed");
    EXPECT_EQ(field(readLenient("{ name : Ann"), "name"), "Ann");
}

TEST(ChatTexts, PrivateMessagesSplitAtTheFirstBarOutsideTheName) {
    const auto plain = ChatTexts::splitPrivateMessage("Theo|friendrequest");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->namePart, "Theo");
    EXPECT_EQ(plain->tag, "friendrequest");

    const auto barred = ChatTexts::splitPrivateMessage(ChatTexts::privateMessage(R"(A|B\C)", "REJECTED"));
    ASSERT_TRUE(barred);
    EXPECT_EQ(barred->namePart, R"(A|B\C)");
    EXPECT_EQ(barred->tag, "REJECTED");

    const auto extra = ChatTexts::splitPrivateMessage("Theo|ACCEPTED|more");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->tag, "ACCEPTED");

    EXPECT_FALSE(ChatTexts::splitPrivateMessage("no bar here"));
    // A bar behind a backslash belongs to the name, so this text has no separator and gives no
    // result.
    EXPECT_FALSE(ChatTexts::splitPrivateMessage(R"(escaped\|bar)"));
}

} // namespace
} // namespace rummy
