/*
 * Checks the parsing of addresses and the filter in front of opening them, then the callbacks that
 * are tied to a lifetime: a queue filled from other threads, an event, and a reference to a node.
 * A Lifetime hands out scopes, and a callback registered under a scope is silenced once that scope
 * closes, even if it closes between registering and running. Several tests therefore end a
 * lifetime in just that gap. Fakes for the device and the log record what reached them, and the
 * tests read it back.
 */
#include "engine/core/event.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/url.h"
#include "engine/platform/sharing.h"
#include "engine/scene/stage.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Url, ReadsTheSchemeInLowerCaseAndTheHost) {
    struct Case {
        std::string_view text;
        std::string_view scheme;
        std::string_view host;
    };
    // The host keeps its letter case and the brackets of an IPv6 address, but loses the user
    // before the @ and the port. An address without // still parses, with an empty host.
    for (const Case& test : {
             Case{"https://example.org/path?q=1#top", "https", "example.org"},
             Case{"HTTP://Example.org", "http", "Example.org"},
             Case{"https://player@cards.example.org:8443/", "https", "cards.example.org"},
             Case{"http://[::1]:8080/", "http", "[::1]"},
             Case{"mailto:someone@example.org", "mailto", ""},
             Case{"market://details?id=org.example.rummy", "market", "details"},
         }) {
        SCOPED_TRACE(test.text);
        const std::optional<Url> url = Url::parse(test.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, test.scheme);
        EXPECT_EQ(url->host, test.host);
    }
    // Refused are a missing scheme or one that starts with a digit, http and https without a host,
    // a space, a line break or a letter beyond ASCII, a port above 65535 or not a number, and an
    // escape without two hex digits.
    for (const std::string_view text :
         {"", "example.org", "/etc/passwd", "relative/path", "://example.org", "1http://example.org",
          "http:", "http://", "https:///path", "https:example.org", "http://exa mple.org",
          "https://example.org:99999/", "https://example.org:port/", "https://example.org/%zz",
          "https://é.org", "https://example.org/\n"}) {
        EXPECT_EQ(Url::parse(text), std::nullopt) << text;
    }
}

TEST(Sharing, OpensOnlyAddressesOfTheWebAndTheStores) {
    FakeDevice device;
    LogLines log;
    Sharing sharing(device, log.log);
    const std::vector<std::string> allowed{"https://example.org/rules", "HTTP://example.org",
                                           "market://details?id=org.example.rummy",
                                           "itms-apps://apps.example.com/app/id123"};
    for (const std::string& address : allowed) EXPECT_TRUE(sharing.openAddress(address)) << address;
    EXPECT_EQ(device.opened, allowed);
    EXPECT_THAT(log.lines, IsEmpty());

    for (const std::string address :
         {"file:///etc/passwd", "javascript:alert(1)", "javascript://example.org/%0aalert(1)", "/rules.html",
          "rules.html", "example.org", "", "mailto:someone@example.org", "ftp://example.org/",
          "market:details", "intent://example.org/#Intent;end", "data:text/html,<b>x</b>",
          "sms://example.org", "https://"}) {
        EXPECT_FALSE(sharing.openAddress(address)) << address;
    }
    EXPECT_EQ(device.opened, allowed) << "nothing refused reaches the system";
    EXPECT_TRUE(log.has(Log::Level::Warning, "Refused"));

    // Now the filter lets the address through and the device fails to open it. The result is false
    // as for a refusal; only the log line tells the two apart.
    device.opensAddresses = false;
    EXPECT_FALSE(sharing.openAddress("https://example.org/"));
    EXPECT_TRUE(log.has(Log::Level::Warning, "Could not open https://example.org/"));
}

TEST(Sharing, ShareCopiesToTheClipboardAndSaysWhetherItDid) {
    FakeDevice device;
    LogLines log;
    Sharing sharing(device, log.log);
    const Lifetime listener;
    std::vector<bool> copied;
    sharing.onCopied.subscribe(listener.scope(), [&](bool isCopied) { copied.push_back(isCopied); });

    sharing.share("Join my table: 4821");
    EXPECT_EQ(device.clipboardText, "Join my table: 4821");
    // The fake now fails to copy, so the old text stays on the clipboard, and the listener still
    // hears of it, with false.
    device.copies = false;
    sharing.share("lost");
    EXPECT_EQ(device.clipboardText, "Join my table: 4821");
    EXPECT_THAT(copied, ElementsAre(true, false));
}

TEST(MainThreadQueue, ActionsFromOtherThreadsRunOnTheMainOneInTheirOrder) {
    MainThreadQueue queue;
    const Lifetime owner;
    const Scope scope = owner.scope();
    constexpr int THREADS = 4;
    constexpr int ACTIONS = 200;
    const std::thread::id main = std::this_thread::get_id();
    // One list for each thread, because order is promised only among the actions of one thread.
    // Neither the lists nor offMain need a lock, since the actions run in the drain, on this
    // thread.
    std::vector<std::vector<int>> arrived(THREADS);
    int offMain = 0;

    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        // The index is captured by value: the loop goes on changing it while the earlier threads
        // run.
        threads.emplace_back([&, thread] {
            for (int action = 0; action < ACTIONS; ++action)
                queue.enqueue(scope, [&, thread, action] {
                    if (std::this_thread::get_id() != main) ++offMain;
                    arrived[static_cast<std::size_t>(thread)].push_back(action);
                });
        });
    }
    // After the joins all 800 actions are in the queue, so one drain has to deliver them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(arrived, std::vector<std::vector<int>>(THREADS)) << "nothing runs before the drain";

    queue.drain();
    EXPECT_EQ(offMain, 0);
    for (const std::vector<int>& actions : arrived) {
        ASSERT_EQ(actions.size(), static_cast<std::size_t>(ACTIONS));
        EXPECT_TRUE(std::ranges::is_sorted(actions));
    }
}

TEST(MainThreadQueue, DropsWhatIsOutOfScopeAndKeepsWhatADrainEnqueuesForTheNext) {
    MainThreadQueue queue;
    auto owner = std::make_unique<Lifetime>();
    const Lifetime lasting;
    std::vector<std::string> ran;
    queue.enqueue(owner->scope(), [&] { ran.emplace_back("gone"); });
    queue.enqueue(lasting.scope(), [&] {
        ran.emplace_back("first");
        // Run in the same drain, an action that enqueues itself again would keep that drain from
        // ending.
        queue.enqueue(lasting.scope(), [&] { ran.emplace_back("later"); });
    });
    // The scope is taken on this thread and moves into the lambda as a copy, so the other thread
    // does not touch the Lifetime.
    std::thread([&queue, scope = owner->scope()] {
        queue.enqueue(scope, [] { FAIL() << "out of scope"; });
    }).join();
    // Ends the scope after both of its actions were queued: the drain has to look at the scope
    // again and not rely on its state at the time of queueing.
    owner.reset();

    queue.drain();
    EXPECT_THAT(ran, ElementsAre("first"));
    queue.drain();
    EXPECT_THAT(ran, ElementsAre("first", "later"));
}

TEST(Event, CallsSubscribersInOrderUntilTheirScopesClose) {
    Event<int> event;
    Lifetime first;
    Lifetime second;
    std::vector<std::string> calls;
    event.subscribe(first.scope(), [&](int value) { calls.push_back("first " + std::to_string(value)); });
    event.subscribe(second.scope(), [&](int value) { calls.push_back("second " + std::to_string(value)); });
    // A null handler and a closed scope are accepted and ignored; the raise must not call either.
    event.subscribe(first.scope(), nullptr);
    event.subscribe(Scope(), [&](int /*value*/) { calls.emplace_back("closed"); });

    event.raise(1);
    first.end();
    event.raise(2);
    EXPECT_THAT(calls, ElementsAre("first 1", "second 1", "second 2"));
}

TEST(Event, AHandlerMayChangeTheSubscribersOrDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    Lifetime later;
    const Lifetime owner;
    std::vector<std::string> calls;
    event->subscribe(owner.scope(), [&] {
        calls.emplace_back("closes the next");
        later.end();
        // This grows the list of subscribers while the raise is walking it, so the walk must
        // survive the change.
        event->subscribe(owner.scope(), [&] { calls.emplace_back("added"); });
    });
    event->subscribe(later.scope(), [&] { calls.emplace_back("closed"); });
    event->raise();
    EXPECT_THAT(calls, ElementsAre("closes the next")) << "closed at once, and added only for the next raise";
    // The first handler adds another subscriber in this raise too, but that one waits for a third,
    // so "added" appears once.
    event->raise();
    EXPECT_THAT(calls, ElementsAre("closes the next", "closes the next", "added"));

    // The sanitizer fails the test if the raise goes on in the freed event.
    auto doomed = std::make_unique<Event<>>();
    // The handler frees the event while its raise is still running, yet the second subscriber must
    // be called. The raise therefore cannot depend on anything that the event alone owns.
    doomed->subscribe(owner.scope(), [&] { doomed.reset(); });
    doomed->subscribe(owner.scope(), [&] { calls.emplace_back("after the event is gone"); });
    doomed->raise();
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(calls.back(), "after the event is gone");
}

TEST(Lifetime, ScopesCloseWhenItEndsAndLaterOnesOpenAgain) {
    EXPECT_FALSE(Scope().isOpen());

    auto lifetime = std::make_unique<Lifetime>();
    const Scope first = lifetime->scope();
    const Scope second = lifetime->scope();
    EXPECT_TRUE(first.isOpen());
    lifetime->end();
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());

    // An ended lifetime can be used again: asking it for a scope gives an open one.
    const Scope third = lifetime->scope();
    EXPECT_TRUE(third.isOpen());
    // Closes the scopes handed out so far and returns a new one, in a single call.
    const Scope fourth = lifetime->restart();
    EXPECT_FALSE(third.isOpen());
    EXPECT_TRUE(fourth.isOpen());

    // A scope may be asked after its Lifetime is destroyed, and then says that it is closed.
    lifetime.reset();
    EXPECT_FALSE(fourth.isOpen());
}

TEST(Ref, TurnsNullWhenItsNodeIsDestroyed) {
    Stage stage(Screen::ofSize({800, 600}));
    Node& node = stage.root().addChild("card");
    const Ref<Node> ref(&node);
    const Ref<Node> child(&node.addChild("face"));
    EXPECT_EQ(ref.get(), &node);
    EXPECT_TRUE(child);

    node.destroy();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child) << "with its descendants";
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(Ref<Node>());
    // The node is read after destroy(), so the object has to outlast that call even though
    // references to it are already null.
    EXPECT_FALSE(node.lifetime().isOpen());
    stage.step(0);
}

} // namespace
} // namespace rummy
