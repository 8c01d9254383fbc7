#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Operations to run a number of seconds later on the frame clock, each under a key made of an
// owner (any object's address, never dereferenced) and a name. Scheduling a key that is pending
// replaces it, so a slider that keeps moving pushes its save further out instead of queuing one
// save per change.
//
// The frame loop calls advance() with the clock's time once per frame. Callbacks may schedule
// and cancel anything, their own key included; a call scheduled from inside a callback runs at
// the earliest in the next advance(), even with a delay of 0, so a callback that schedules
// itself again cannot hold up the frame.
class DelayedCalls {
public:
    using Operation = std::function<void()>;

    void schedule(const void* owner, std::string name, double delaySeconds, Operation operation);
    // Whether a call was pending under the key.
    bool cancel(const void* owner, std::string_view name);
    // Cancels every call of an owner, for owners that go away.
    void cancelAll(const void* owner);
    bool isPending(const void* owner, std::string_view name) const;
    std::size_t pendingCount() const { return m_pending.size(); }
    // The clock time of the earliest pending call; +infinity when none is pending.
    double nextDue() const;

    // Runs every call due at or before now, earliest first (calls due at the same time in the
    // order they were scheduled), and makes now the time that later delays count from.
    void advance(double now);
    double now() const { return m_now; }

private:
    struct Pending {
        const void* owner;
        std::string name;
        double due;
        std::uint64_t order;
        Operation operation;
    };

    std::vector<Pending> m_pending;
    double m_now = 0;
    std::uint64_t m_nextOrder = 0;
};

}  // namespace platform
