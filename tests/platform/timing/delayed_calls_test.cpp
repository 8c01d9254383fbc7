/*
 * Checks calls that are scheduled with a delay and run when the clock is advanced. Each call is
 * known by an owner address and a name; scheduling the same pair again replaces the waiting call.
 * advance takes an absolute time, not a step, and delays count from the last time it was given.
 * Callbacks may change the schedule while it is being worked through.
 */
#include "platform/timing/delayed_calls.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Only the addresses matter: both values are 0, yet the two objects stand for different owners.
const int kRow = 0;
const int kOtherRow = 0;

TEST(DelayedCalls, RunWhenDueInDueOrder) {
    DelayedCalls calls;
    std::vector<std::string> ran;
    calls.schedule(&kRow, "late", 1.0, [&] { ran.push_back("late"); });
    calls.schedule(&kRow, "early", 0.5, [&] { ran.push_back("early"); });
    calls.schedule(&kOtherRow, "early too", 0.5, [&] { ran.push_back("early too"); });
    calls.advance(0.49);
    EXPECT_TRUE(ran.empty());
    calls.advance(2.0);  // a long frame runs everything due, earliest first, ties in schedule order
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "early too", "late"}));
    EXPECT_EQ(calls.pendingCount(), 0u);
}

TEST(DelayedCalls, TheSameKeyReplacesAndCancelRemoves) {
    DelayedCalls calls;
    int saves = 0;
    calls.advance(10);
    calls.schedule(&kRow, "onSave", 0.5, [&] { ++saves; });
    calls.advance(10.4);
    calls.schedule(&kRow, "onSave", 0.5, [&] { saves += 10; });  // counts from 10.4
    // Past 10.5, when the first call would have run, but before the new due time of 10.9.
    calls.advance(10.6);
    EXPECT_EQ(saves, 0);
    calls.advance(10.9);
    // Ten and not eleven: the replaced callback never ran.
    EXPECT_EQ(saves, 10);

    calls.schedule(&kRow, "onSave", 0.5, [&] { ++saves; });
    calls.schedule(&kOtherRow, "onSave", 0.5, [&] { saves += 100; });
    EXPECT_TRUE(calls.cancel(&kRow, "onSave"));
    // The result tells whether a call was waiting, so a second cancel returns false.
    EXPECT_FALSE(calls.cancel(&kRow, "onSave"));
    EXPECT_TRUE(calls.isPending(&kOtherRow, "onSave"));
    calls.cancelAll(&kOtherRow);
    calls.advance(20);
    EXPECT_EQ(saves, 10);
}

TEST(DelayedCalls, CallbacksMayScheduleAndCancelSafely) {
    DelayedCalls calls;
    std::vector<std::string> ran;
    calls.schedule(&kRow, "first", 0.1, [&] {
        ran.push_back("first");
        calls.cancel(&kRow, "second");  // due in this same advance, cancelled before it runs
        // Reuses the key of the call that is running, which must not count as still waiting or be
        // dropped when this callback returns.
        calls.schedule(&kRow, "first", 0, [&] { ran.push_back("first again"); });
    });
    calls.schedule(&kRow, "second", 0.2, [&] { ran.push_back("second"); });
    calls.schedule(&kRow, "third", 0.3, [&] { ran.push_back("third"); });
    calls.advance(1);
    // The call scheduled from inside waits for the next frame even with no delay.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    // The same time again is enough, since the call was due at 1.
    calls.advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "first again"}));
}

TEST(DelayedCalls, AClockThatStepsBackDoesNotMoveDueTimes) {
    DelayedCalls calls;
    int ran = 0;
    calls.advance(5);
    calls.schedule(&kRow, "x", 1, [&] { ++ran; });
    // The earlier time is ignored and now() stays at 5, so the call remains due at 6.
    calls.advance(3);
    EXPECT_EQ(calls.now(), 5);
    calls.advance(6);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace platform
