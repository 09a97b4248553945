/*
 * Checks when PlayFabRecords answers its callers, when it stays silent and when it needs no
 * backend at all. askEverything fires the requests that need a login, and the tests run it both
 * before a login and after the network is lost, expecting no callback in either case. A
 * LoopbackPlayer acts as a second account on the same server and writes data that the game then
 * reads. Those results arrive while the game runs, whereas stock pictures are given within the
 * call.
 */
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

/// A player of another device, whose public data the game reads.
constexpr std::string_view OTHER_DEVICE = "other-phone-0000000009";

// A stored guestAvatarID is an index into this list.
const std::vector<PictureRef>& avatarsOf(TestGame& game) {
    return game.app().ui.skinData.gameSkin().currentGameData().guestAvatars;
}

/// Every request that needs a login, each counting its answer.
void askEverything(PlayFabRecords& records, const Scope& scope, int& answers) {
    // Takes any arguments, because the requests call back with differing ones. It holds a
    // reference to the caller's counter, which has to outlive the requests.
    const auto count = [&answers](auto&&...) { ++answers; };
    records.GetPlayerStatistic(scope, "wincount", count);
    records.GetLeaderboardAroundCurrentUser(scope, "wincount", 50, count);
    records.GetTopPlayersLeaderboard(scope, "wincount", 100, count);
    records.GetFriendsList(scope, count);
    records.GetPlayerTitleData(scope, "0123456789ABCDEF", "guestAvatarID", count);
    records.GetProfileImage(scope, "0123456789ABCDEF", "", -1, count);
    // From here on the requests take no callback, so the counter says nothing about them; the test
    // without a login also looks at the server's connections.
    records.SubmitStatistic("wincount", 1);
    records.AddFriend("0123456789ABCDEF");
    records.UpdateUserTitleDisplayName("Somebody Else");
    records.LogEvent(GameEvents::GameError, EventBody{"AddFriendError", "none"});
}

TEST(PlayFabRecords, WithoutALoginOfThisRunNothingIsSentAndNothingAnswers) {
    TestBackend backend;
    TestGame game(backend.game());
    Lifetime asking;
    int answers = 0;
    PlayFabRecords& records = game.app().playFab.records();
    askEverything(records, asking.scope(), answers);
    // Runs for longer than a request may take, so that one ending in a timeout would have answered
    // by now too.
    game.run(static_cast<float>(net::REQUEST_TIMEOUT_SECONDS) + 1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(backend.server.openConnections(), 0U) << "not even a link was made";
    records.GetLocalPlayerProfileImage(asking.scope(), [&answers](const PictureRef&) { ++answers; });
    EXPECT_EQ(answers, 0) << "no guest login yet";

    std::vector<PictureRef> pictures;
    const auto keep = [&pictures](const PictureRef& picture) { pictures.push_back(picture); };
    records.GetProfileImage(asking.scope(), "0123456789ABCDEF", "", 3, keep);
    records.GetProfileImage(asking.scope(), "0123456789ABCDEF", "", 99, keep);
    records.GetProfileImage(asking.scope(), "0123456789ABCDEF", "https://pictures.example.com/ann.png", 3,
                            keep);
    // Compared without running the game again, so both pictures were given within the calls, in
    // order. Index 3 gives the fourth avatar, 99 gives the first, and the call with an address
    // gives nothing.
    EXPECT_EQ(pictures, (std::vector<PictureRef>{avatarsOf(game)[3], avatarsOf(game)[0]}))
        << "a stock picture needs no backend, one past the end is the first, and an address is the caller's";
}

TEST(PlayFabRecords, AnOtherPlayersPictureFollowsTheirStoredIndex) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    LoopbackPlayer other(backend.server, std::string(OTHER_DEVICE));
    struct Case {
        std::optional<std::string> stored;
        bool answers;
        int picture; ///< -1: an answer without a picture.
    };
    const std::vector<Case> cases{
        {"5", true, 5}, {"99", true, 0}, {"abc", true, 0}, {"-1", false, -1}, {std::nullopt, true, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored.value_or("nothing"));
        // Without a value this is JSON null. The row before leaves "-1" in the account, so the
        // null has to take that away for an answer to come.
        const nlohmann::json value = test.stored ? nlohmann::json(*test.stored) : nlohmann::json();
        ASSERT_TRUE(
            other.call("UpdateUserData", {{"data", {{"guestAvatarID", value}}}, {"public", true}}).ok);
        Lifetime asking;
        // Two levels of absence: no value means that nobody answered, a null picture means an
        // answer without one.
        std::optional<PictureRef> answer;
        game.app().playFab.records().GetProfileImage(
            asking.scope(), other.playerId(), "", -1,
            [&answer](const PictureRef& picture) { answer = picture; });
        // For "-1" the wait has to run out, as no answer may come.
        EXPECT_EQ(runUntil(game, [&answer] { return answer.has_value(); }), test.answers);
        if (answer) {
            const PictureRef expected =
                test.picture < 0 ? nullptr : avatarsOf(game)[static_cast<std::size_t>(test.picture)];
            EXPECT_EQ(*answer, expected);
        }
    }
}

TEST(PlayFabRecords, AnswerTheLoggedInPlayerUntilTheDeviceGoesOffline) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game, "Meera");
    PlayFabRecords& records = game.app().playFab.records();
    LoopbackPlayer other(backend.server, std::string(OTHER_DEVICE));
    Lifetime asking;

    std::optional<std::pair<bool, int>> wins;
    records.GetPlayerStatistic(asking.scope(), "wincount",
                               [&wins](bool success, int value) { wins.emplace(success, value); });
    ASSERT_TRUE(runUntil(game, [&wins] { return wins.has_value(); }));
    EXPECT_EQ(*wins, std::pair(false, -1)) << "a new player has no wins yet";

    // Sent without waiting in between; the friends list asked for right after them must already
    // show the new friend, and by then the new name has arrived too.
    records.UpdateUserTitleDisplayName("Anna Maria");
    records.AddFriend(other.playerId());
    std::vector<std::string> friends;
    records.GetFriendsList(asking.scope(), [&friends](bool success, const PlayFabRecords::Friends& list) {
        EXPECT_TRUE(success);
        for (const net::FriendInfo& info : list) friends.push_back(info.playerId);
    });
    ASSERT_TRUE(runUntil(game, [&friends] { return !friends.empty(); }));
    EXPECT_EQ(friends, std::vector<std::string>{other.playerId()});
    EXPECT_EQ(game.app().profile.playerName(), "Anna") << "the first word, as the server took it";
    // The second account befriends the game's player to read the name as the server hands it to
    // others.
    ASSERT_TRUE(other.call("AddFriend", {{"playerId", game.app().profile.playFabID}}).ok);
    const net::Answer theirs = other.call("GetFriends");
    ASSERT_TRUE(theirs.ok);
    EXPECT_EQ(theirs.body["friends"][0]["displayName"], "Anna");

    records.SubmitStatistic(std::string(70, 'w'), 1);
    game.run(1);
    EXPECT_TRUE(game.hasLogged("SubmitStatsError"));
    EXPECT_TRUE(game.hasLogged("LogEvent success :  GameError")) << "the refusal is reported as an event";

    // The login stays and only the network goes, so the silence below comes from being off-line.
    game.device.networkReachable = false;
    int answers = 0;
    askEverything(records, asking.scope(), answers);
    game.run(static_cast<float>(net::REQUEST_TIMEOUT_SECONDS) + 1);
    EXPECT_EQ(answers, 0);
    PictureRef own;
    records.GetLocalPlayerProfileImage(asking.scope(), [&own](const PictureRef& picture) { own = picture; });
    EXPECT_EQ(own, avatarsOf(game)[2]) << "the player's own choice needs no backend";
}

} // namespace
} // namespace rummy::testing
