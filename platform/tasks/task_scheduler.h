#pragma once

#include <memory>
#include <vector>

#include "platform/tasks/task.h"

namespace platform {

class SceneObject;

// Runs frame tasks. Each task belongs to a scene object (or to nobody) and is stopped when
// that object is destroyed. The frame loop calls resumeFrameTasks() once a frame and
// resumeFixedStepTasks() after each fixed step.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    // Runs the task at once up to its first wait, then keeps it until it ends.
    TaskHandle start(Task task, SceneObject* owner = nullptr);

    // The clock that awaitables measure against; the frame loop sets it before resuming.
    void setClock(long long frame, double time, long long fixedSteps);

    void resumeFrameTasks();
    void resumeFixedStepTasks();
    void stopTasksOf(const SceneObject* owner);
    void stopAll();

    std::size_t runningCount() const;
    // The frame-clock time by which a running task next wants a frame: -infinity when one waits
    // for the next frame or fixed step, a sleeping task's wake time, +infinity when none waits
    // on the clock (a task waiting for another one wakes when that one ends).
    double nextWakeTime() const;

private:
    void resume(const std::shared_ptr<TaskState>& state);
    void collectFinished();

    std::vector<std::shared_ptr<TaskState>> m_tasks;
    int m_resumeDepth = 0;
};

}  // namespace platform
