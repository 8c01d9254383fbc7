/*
 * Checks when the scheduler resumes coroutine tasks: at once on start, a frame later, after some
 * seconds, after a fixed step, or when another task ends. Small coroutines log the points they
 * reach, and a hand-driven clock sets the time and then resumes whatever waits, so the order of
 * the log is the result. Logs and counters go in by reference and must outlive any resumption.
 */
#include "platform/tasks/task_scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/strict_checks.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// Drives a scheduler the way the frame loop does: frame tasks once a frame, fixed-step
// tasks after each fixed step.
struct Clock {
    TaskScheduler& tasks;
    long long frame = 0;
    double time = 0;
    long long fixed = 0;

    void frameWith(int fixedSteps, double dt = 1.0 / 60.0) {
        ++frame;
        time += dt;
        // The clock is set before tasks resume, so they see this frame's time. Frame tasks go
        // before fixed steps, which puts "frame 2" ahead of "fixed" in the log below.
        tasks.setClock(frame, time, fixed);
        tasks.resumeFrameTasks();
        for (int i = 0; i < fixedSteps; ++i) {
            ++fixed;
            tasks.setClock(frame, time, fixed);
            tasks.resumeFixedStepTasks();
        }
    }
};

Task countFrames(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await nextFrame();
    log.push_back("frame 1");
    co_await nextFrame();
    log.push_back("frame 2");
}

Task waitHalfSecond(std::vector<std::string>& log) {
    co_await waitSeconds(0.5);
    log.push_back("woke");
}

Task waitFixed(std::vector<std::string>& log) {
    co_await nextFixedStep();
    log.push_back("fixed");
}

Task waitOther(TaskHandle other, std::vector<std::string>& log) {
    co_await other;
    log.push_back("other ended");
}

Task forever(int& steps) {
    for (;;) {
        ++steps;
        co_await nextFrame();
    }
}

}  // namespace

TEST(TaskScheduler, StartRunsToTheFirstWaitAndNextFrameWaitsOneFrame) {
    TaskScheduler tasks;
    Clock clock{tasks};
    std::vector<std::string> log;
    TaskHandle h = tasks.start(countFrames(log));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    clock.frameWith(0);
    EXPECT_EQ(log.back(), "frame 1");
    EXPECT_TRUE(h.running());
    clock.frameWith(0);
    EXPECT_EQ(log.back(), "frame 2");
    EXPECT_TRUE(h.done());
    EXPECT_EQ(tasks.runningCount(), 0u);
}

TEST(TaskScheduler, SecondsFixedStepsAndOtherTasks) {
    TaskScheduler tasks;
    Clock clock{tasks};
    std::vector<std::string> log;
    tasks.start(waitHalfSecond(log));
    tasks.start(waitFixed(log));
    TaskHandle counting = tasks.start(countFrames(log));
    tasks.start(waitOther(counting, log));
    // Drops the "begin" that countFrames logged inside start.
    log.clear();

    clock.frameWith(0);  // 1/60 s: no fixed step yet
    EXPECT_EQ(log, std::vector<std::string>{"frame 1"});
    clock.frameWith(1);
    // A task waiting on another resumes in the same pass in which the other one ends.
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "frame 2", "other ended", "fixed"}));
    for (int i = 0; i < 40 && log.back() != "woke"; ++i) clock.frameWith(1);
    EXPECT_EQ(log.back(), "woke");
    // Thirty steps of 1/60 s make 0.5 s, but the rounded sum may fall just short and wake the task
    // one frame later, so a whole frame is allowed.
    EXPECT_NEAR(clock.time, 0.5, 1.0 / 60.0 + 1e-9);
}

TEST(TaskScheduler, TasksStopWithTheirObject) {
    Scene scene;
    Clock clock{scene.tasks()};
    int steps = 0;
    SceneObject& owner = scene.create("owner");
    TaskHandle h = scene.tasks().start(forever(steps), &owner);
    clock.frameWith(0);
    // One step ran inside start, the second in the frame.
    EXPECT_EQ(steps, 2);
    scene.destroy(&owner);
    EXPECT_TRUE(h.done());
    clock.frameWith(0);
    EXPECT_EQ(steps, 2);
}

TEST(TaskScheduler, ATaskStartedByATaskRunsAtOnceAndWaitsItsOwnFrame) {
    TaskScheduler tasks;
    Clock clock{tasks};
    std::vector<std::string> log;
    // The captures live in the lambda object, not in the coroutine's own state, so the lambda must
    // be a named local that outlives the task.
    auto parent = [&]() -> Task {
        TaskHandle child = tasks.start(countFrames(log));
        log.push_back("parent waits");
        co_await child;
        log.push_back("parent done");
    };
    tasks.start(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "parent waits"}));
    clock.frameWith(0);
    clock.frameWith(0);
    clock.frameWith(0);
    EXPECT_EQ(log.back(), "parent done");
}

namespace {

Task throwsAtOnce() {
    throw std::runtime_error("a misspelt name");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the plain call before start had a task to run.
    co_return;
}

}  // namespace

// The program logs an exception that ends a task and goes on; a strict run (every test) must
// not pass over it.
TEST(TaskScheduler, AnExceptionThatEndsATaskEndsAStrictRun) {
    TaskScheduler tasks;
    if (strictChecksRequested()) {
        // The death check runs the statement in a child process and matches the text against its
        // error output.
        EXPECT_DEATH(tasks.start(throwsAtOnce()), "a misspelt name");
    } else {
        TaskHandle h = tasks.start(throwsAtOnce());
        EXPECT_TRUE(h.done());
    }
}
