#include "platform/timing/delayed_calls.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace platform {

void DelayedCalls::schedule(const void* owner, std::string name, double delaySeconds, Operation operation) {
    cancel(owner, name);
    m_pending.push_back(
        {owner, std::move(name), m_now + std::max(delaySeconds, 0.0), m_nextOrder++, std::move(operation)});
}

bool DelayedCalls::cancel(const void* owner, std::string_view name) {
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const Pending& call) { return call.owner == owner && call.name == name; });
    if (it == m_pending.end()) return false;
    m_pending.erase(it);
    return true;
}

void DelayedCalls::cancelAll(const void* owner) {
    std::erase_if(m_pending, [&](const Pending& call) { return call.owner == owner; });
}

bool DelayedCalls::isPending(const void* owner, std::string_view name) const {
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&](const Pending& call) { return call.owner == owner && call.name == name; });
}

double DelayedCalls::nextDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Pending& call : m_pending) due = std::min(due, call.due);
    return due;
}

void DelayedCalls::advance(double now) {
    m_now = std::max(m_now, now);  // the frame clock never runs backwards
    const std::uint64_t scheduledBefore = m_nextOrder;
    // One call at a time, looked up afresh each round: a callback may have scheduled or
    // cancelled others. The call leaves the list before it runs, so it may reschedule itself.
    for (;;) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->order >= scheduledBefore || it->due > m_now) continue;
            if (next == m_pending.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == m_pending.end()) return;
        Operation operation = std::move(next->operation);
        m_pending.erase(next);
        if (operation) operation();
    }
}

}  // namespace platform
