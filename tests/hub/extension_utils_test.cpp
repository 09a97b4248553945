/*
 * Checks the small helpers for text, numbers, addresses, delayed calls and JSON. The pure
 * functions are run over tables of input and expected result. The delayed calls need a TestGame,
 * whose run moves the time forward, and a component in its scene to act as host. A call is due
 * only while that host exists and is active, so those tests stop the host halfway through the
 * delay.
 */
#include "hub/extension_utils.h"
#include "hub/json_helper.h"
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

TEST(Truncate, CountsCharactersNotBytes) {
    struct Case {
        std::string_view value;
        std::size_t maxLength;
        std::string_view expected;
    };
    // Length means characters as a reader sees them. "Jose" with a combining accent is five code
    // points yet fits into 4, and the toned thumb is two code points and eight bytes yet counts as
    // 1. A cut between the parts would strip the accent or the skin tone.
    for (const Case& test : {
             Case{"Alexandra", 4, "Alex"},
             Case{"Ann", 4, "Ann"},
             Case{"Anna", 4, "Anna"},
             Case{"", 4, ""},
             Case{"Zoë Ångström", 5, "Zoë Å"},
             Case{"Jose\u0301 Luis", 4, "Jose\u0301"}, // an accent that combines
             Case{"\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD!", 1, "\U0001F44D\U0001F3FD"}, // a toned emoji
             Case{"名前はとても長い", 2, "名前"},
         }) {
        EXPECT_EQ(ExtensionUtils::Truncate(test.value, test.maxLength), test.expected) << test.value;
    }
}

TEST(TruncateDecimal, CutsTowardsZero) {
    struct Case {
        float value;
        int places;
        float expected;
    };
    // The negative cases tell cutting from rounding down: -1.239 gives -1.23 where a floor would
    // give -1.24, and -0.001 becomes 0.
    for (const Case& test :
         {Case{1.239f, 2, 1.23f}, Case{-1.239f, 2, -1.23f}, Case{0.5625f, 2, 0.56f}, Case{1.7777f, 2, 1.77f},
          Case{2, 2, 2}, Case{9.99f, 0, 9}, Case{-0.001f, 2, 0}}) {
        EXPECT_FLOAT_EQ(ExtensionUtils::TruncateDecimal(test.value, test.places), test.expected)
            << test.value;
    }
}

TEST(IsValidURL, OnlyAWellFormedAbsoluteAddress) {
    for (const char* valid : {"https://example.com", "http://example.com:8080/avatars/7.png?size=2#top",
                              "HTTPS://Example.com/a%20b", "mailto:player@example.com", "ftp://[::1]/x"})
        EXPECT_TRUE(ExtensionUtils::IsValidURL(valid)) << valid;
    // Among these are a port above 65535, a percent sign without two hex digits, a scheme that
    // begins with a digit, and https without its slashes.
    for (const char* invalid :
         {"", "avatars/7.png", "/avatars/7.png", "//example.com/7.png", "http://", "https://exa mple.com",
          "https://example.com:99999", "https://example.com/%zz", "1http://example.com", "https:example.com"})
        EXPECT_FALSE(ExtensionUtils::IsValidURL(invalid)) << invalid;
}

/// Does nothing of its own: something for a delayed call to belong to.
class Host final : public Component {
public:
    using Component::Component;
};

TEST(InvokeDelayed, RunsOnceAfterTheDelayWhileTheHostRuns) {
    TestGame game;
    Host& host = game.engine().stage.root().addChild("host").add<Host>();
    int calls = 0;
    ExtensionUtils::InvokeDelayed(
        &host, [&] { ++calls; }, 0.5f);
    // The two runs add up to 0.55 seconds, so the call falls due in the second one.
    game.run(0.45f);
    EXPECT_EQ(calls, 0);
    game.run(0.1f);
    EXPECT_EQ(calls, 1);
    game.run(1);
    EXPECT_EQ(calls, 1);

    // A missing callback or a missing host is ignored without a crash, and the count stays at 1.
    ExtensionUtils::InvokeDelayed(&host, nullptr, 0.1f);
    ExtensionUtils::InvokeDelayed(
        nullptr, [&] { ++calls; }, 0.1f);
    game.run(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST(InvokeDelayed, AHostThatStopsOrGoesRunsNothing) {
    struct Case {
        const char* name;
        void (*stop)(Host&);
    };
    for (const Case& test : {Case{"destroyed", [](Host& host) { host.node().destroy(); }},
                             Case{"disabled", [](Host& host) { host.setEnabled(false); }},
                             Case{"hidden", [](Host& host) { host.node().setActive(false); }}}) {
        SCOPED_TRACE(test.name);
        TestGame game;
        Host& host = game.engine().stage.root().addChild("host").add<Host>();
        bool called = false;
        ExtensionUtils::InvokeDelayed(
            &host, [&] { called = true; }, 0.5f);
        game.run(0.2f);
        // The call is still 0.3 seconds away when the host stops, and the next run goes well past
        // it. Destroying the node takes the host with it, so that case must not use the reference
        // again below.
        test.stop(host);
        game.run(1);
        EXPECT_FALSE(called);

        // Once stopped, a new call is refused too.
        if (std::string_view(test.name) != "destroyed") {
            ExtensionUtils::InvokeDelayed(
                &host, [&] { called = true; }, 0.1f);
            game.run(1);
            EXPECT_FALSE(called);
        }
    }
}

struct Progress {
    std::string id;
    int steps = 0;
    bool isDone = false;
};
// With this macro a missing key takes the value of a default Progress, but a value of the wrong
// type still throws inside the JSON library. DeSerializeJSON has to turn that into an empty
// optional, as the last check shows with "many" for a number.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Progress, id, steps, isDone)

TEST(JSONHelper, WritesCompactTextAndReadsItBack) {
    const Progress progress{"win1game", 3, true};
    const std::string text = JSONHelper::SerializeJSON(progress);
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << "compact: " << text;
    const std::optional<Progress> back = JSONHelper::DeSerializeJSON<Progress>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, "win1game");
    EXPECT_EQ(back->steps, 3);
    EXPECT_TRUE(back->isDone);

    EXPECT_EQ(JSONHelper::DeSerializeJSON<Progress>(R"({"id":"rateus"})")->steps, 0)
        << "a missing field keeps its default";
    EXPECT_FALSE(JSONHelper::DeSerializeJSON<Progress>("not json").has_value());
    EXPECT_FALSE(JSONHelper::DeSerializeJSON<Progress>(R"({"steps":"many"})").has_value());
}

} // namespace
} // namespace rummy::testing
