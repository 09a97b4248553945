#pragma once

#include "engine/core/lifetime.h"

#include <functional>
#include <utility>
#include <vector>

namespace rummy {

using Action = std::function<void()>;

/// Calls its subscribers in the order in which they came. To unsubscribe, close the subscription's scope.
template <class... Args>
class Event {
public:
    void subscribe(Scope scope, std::function<void(Args...)> handler) {
        std::erase_if(mSubscribers, [](const Subscriber& subscriber) { return !subscriber.scope.isOpen(); });
        if (handler) mSubscribers.push_back({std::move(scope), std::move(handler)});
    }

    void raise(Args... args) const {
        // A handler may subscribe, or destroy this event, so the walk is over a copy.
        const std::vector<Subscriber> subscribers = mSubscribers;
        for (const Subscriber& subscriber : subscribers)
            if (subscriber.scope.isOpen()) subscriber.handler(args...);
    }

private:
    struct Subscriber {
        Scope scope;
        std::function<void(Args...)> handler;
    };

    std::vector<Subscriber> mSubscribers;
};

} // namespace rummy
