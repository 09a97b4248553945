#pragma once

#include <memory>

namespace rummy {

/// A stretch of time that somebody else's `Lifetime` ends. Whatever calls back later (a subscription, a
/// tween, a delayed call, a step sequence) is given one, and is dropped unseen once it has closed.
class Scope {
public:
    /// A scope that is closed already.
    Scope() = default;

    bool isOpen() const { return !mToken.expired(); }

private:
    friend class Lifetime;
    explicit Scope(const std::shared_ptr<char>& token) : mToken(token) {}

    std::weak_ptr<char> mToken;
};

/// Hands out scopes, which close when it is ended or destroyed.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Scope scope() const {
        if (!mToken) mToken = std::make_shared<char>();
        return Scope(mToken);
    }

    /// Closes the scopes handed out so far; later ones are open again.
    void end() { mToken.reset(); }

    /// For "this replaces whatever was going on": ends the earlier scopes and gives a new one.
    Scope restart() {
        end();
        return scope();
    }

private:
    mutable std::shared_ptr<char> mToken;
};

/// A pointer to a node or a component that turns null when its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : mTarget(target), mScope(target ? target->lifetime() : Scope()) {}

    T* get() const { return mScope.isOpen() ? mTarget : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* mTarget = nullptr;
    Scope mScope;
};

} // namespace rummy
