#pragma once
// Event handlers held in std::function fields: firing them, and reading and writing them under a
// lock where another thread fires them.

#include <mutex>
#include <utility>

// Calls the handler when one is set. It runs on a copy: a handler may replace itself while it runs.
template <class F, class... A> void Fire(const F& handler, A&&... args)
{
    if (handler) {
        const F copy = handler;
        copy(std::forward<A>(args)...);
    }
}

template <class F> F LockedGet(std::mutex& lock, const F& field)
{
    std::lock_guard held(lock);
    return field;
}

// The old handler, and what it captured, is released outside the lock.
template <class F> void LockedSet(std::mutex& lock, F& field, F AValue)
{
    F old;
    {
        std::lock_guard held(lock);
        old = std::exchange(field, std::move(AValue));
    }
}
