// Frames on demand: the loop sleeps while nothing wants a frame and wakes in time for what is
// due, on a fake real-time clock and a fake wait for events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/frame_clock.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/timing/delayed_calls.h"

using namespace platform;

namespace {

// A countdown of fixed steps, like the drying of wet paint: frames are wanted while it runs.
// Each frame takes a sixtieth of a second of the fake clock, as a frame drawn at 60 Hz would.
struct Countdown : Component {
    double* realTime = nullptr;
    int steps = 0;
    double endedAt = -1;
    void frameStep() override { *realTime += 1.0 / 60.0; }
    void fixedStep() override {
        if (steps > 0 && --steps == 0) endedAt = frameClock().time();
    }
    bool wantsFrames() const override { return steps > 0; }
};

Task sleepThenMark(double seconds, double& wokeAt) {
    co_await waitSeconds(seconds);
    wokeAt = frameClock().time();
}

class FrameDemandTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        config.screenWidth = 64;
        config.screenHeight = 48;
        auto created = Engine::create(config);
        if (!created) GTEST_SKIP() << created.message();
        engine = std::move(*created);
        countdown = &engine->scene().create("countdown").addComponent<Countdown>();
        countdown->realTime = &realTime;
        engine->setPacing({[this] { return realTime; },
                           [this](double timeout) {
                               waits.push_back(timeout);
                               const bool event = eventAfter >= 0 && realTime + timeout >= eventAfter;
                               realTime = event ? eventAfter : realTime + timeout;
                               if (event) eventAfter = -1;
                               return event;
                           }});
    }
    // Runs until `frames` frames have run or the waits have slept `seconds` of fake time.
    void runFor(long long frames, double seconds) {
        const double until = realTime + seconds;
        engine->setFrameLimit(engine->frameIndex() + frames);
        engine->runUntilDone([&] { return realTime >= until; });
    }
    double sleptSeconds() const {
        double total = 0;
        for (double w : waits) total += w;
        return total;
    }

    std::unique_ptr<Engine> engine;
    Countdown* countdown = nullptr;
    double realTime = 100;  // the fake monotonic clock does not start at zero
    double eventAfter = -1;
    std::vector<double> waits;
};

}  // namespace

TEST_F(FrameDemandTest, NothingPendingMeansNoFramesButLongWaits) {
    runFor(1000, 10);
    // Only the first frame runs (the component starts in it); then the loop sleeps, in waits of
    // the longest length, without a single frame more.
    EXPECT_EQ(engine->frameIndex(), 1);
    EXPECT_FALSE(engine->frameDemand().now) << engine->frameDemand().reason;
    ASSERT_FALSE(waits.empty());
    for (double w : waits) EXPECT_DOUBLE_EQ(w, Engine::kLongestWait);
    EXPECT_NEAR(sleptSeconds(), 10, Engine::kLongestWait);
    // The time slept passed on the frame clock, without fixed steps owed for it.
    EXPECT_NEAR(frameClock().time(), 10 + 1.0 / 60, Engine::kLongestWait);
    EXPECT_EQ(frameClock().fixedStepCount(), 0);
}

// What is due later wakes the loop at its time and not before: a delayed call, a sleeping task,
// a keep-awake request (frames at once, for its duration).
TEST_F(FrameDemandTest, WhatIsDueWakesTheLoopInTime) {
    engine->runFrame();
    ASSERT_EQ(engine->frameIndex(), 1);
    double calledAt = -1, taskWokeAt = -1;
    engine->delayedCalls().schedule(this, "later", 2.0, [&] { calledAt = frameClock().time(); });
    engine->scene().tasks().start(sleepThenMark(3.25, taskWokeAt));
    const double start = frameClock().time();
    EXPECT_FALSE(engine->frameDemand().now);
    EXPECT_DOUBLE_EQ(engine->frameDemand().dueTime, start + 2.0);

    runFor(1000, 5);
    EXPECT_GE(calledAt, start + 2.0);
    EXPECT_LT(calledAt, start + 2.0 + 0.05) << "the call runs in the frame after its time";
    EXPECT_GE(taskWokeAt, start + 3.25);
    EXPECT_LT(taskWokeAt, start + 3.25 + 0.05);
    // A frame or two for each (the task's wake needs the frame after it is due), not 300 frames.
    EXPECT_LE(engine->frameIndex(), 6);
    for (double w : waits) EXPECT_LE(w, Engine::kLongestWait);

    // Kept awake, frames run without waits for the time asked.
    waits.clear();
    engine->keepAwake(0.5);
    const long long before = engine->frameIndex();
    runFor(1000, 1);
    EXPECT_GE(engine->frameIndex() - before, 29);  // 0.5 s of 1/60 s frames
    EXPECT_LE(engine->frameIndex() - before, 32);
}

// A running countdown keeps frames coming and its fixed steps measure real time: 70 steps take
// 1.4 s of the clock; when it ends, the loop goes back to sleep.
TEST_F(FrameDemandTest, ARunningCountdownKeepsFramesComingInRealTime) {
    engine->runFrame();
    runFor(1000, 1);  // asleep for a second first: the steps count from the countdown's start
    const double start = frameClock().time();
    const long long fixedBefore = frameClock().fixedStepCount();
    waits.clear();
    countdown->steps = 70;
    runFor(1000, 3);
    EXPECT_NEAR(countdown->endedAt - start, 70 * FrameClock::kFixedStep, 2.0 / 60);
    EXPECT_EQ(frameClock().fixedStepCount() - fixedBefore, 70);
    // The first wait came only after the countdown had ended.
    ASSERT_FALSE(waits.empty());
    EXPECT_NEAR(sleptSeconds(), 3 - 70 * FrameClock::kFixedStep, Engine::kLongestWait);
}

// An event wakes the loop at once; a wanter of something that is no component is asked too.
TEST_F(FrameDemandTest, AnEventOrAWanterWakesTheLoop) {
    engine->runFrame();
    const double eventAt = realTime + 0.2;
    eventAfter = eventAt;
    runFor(1, 1);
    EXPECT_EQ(engine->frameIndex(), 2);
    EXPECT_NEAR(realTime, eventAt + 1.0 / 60, 1e-9) << "the frame ran as the event came";

    bool animating = true;
    engine->addFrameWanter(this, "slide-in", [&] { return animating; });
    EXPECT_TRUE(engine->frameDemand().now);
    EXPECT_EQ(engine->frameDemand().reason, "slide-in");
    animating = false;
    EXPECT_FALSE(engine->frameDemand().now);
    animating = true;
    engine->removeFrameWanters(this);
    EXPECT_FALSE(engine->frameDemand().now);
}
