#include "platform/tasks/task_scheduler.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {

struct TaskClock {
    long long frame = 0;
    double time = 0;
    long long fixedSteps = 0;
};

TaskClock g_clock;

}  // namespace

namespace detail {
long long currentFrameForTasks() { return g_clock.frame; }
double currentTimeForTasks() { return g_clock.time; }
long long currentFixedStepForTasks() { return g_clock.fixedSteps; }
}  // namespace detail

TaskScheduler::~TaskScheduler() { stopAll(); }

void TaskScheduler::setClock(long long frame, double time, long long fixedSteps) {
    g_clock = {frame, time, fixedSteps};
}

TaskHandle TaskScheduler::start(Task task, SceneObject* owner) {
    std::shared_ptr<TaskState> state = std::move(task.m_state);
    if (!state) return {};
    state->owner = owner;
    m_tasks.push_back(state);
    resume(state);
    return TaskHandle(state);
}

void TaskScheduler::resume(const std::shared_ptr<TaskState>& state) {
    if (state->done || state->stopped || !state->handle) return;
    // Nested starts (a task starting a task) resume inside another task's step; the outer
    // task's state is restored afterwards so its own wait is recorded on itself.
    TaskState* outer = detail::currentTaskState();
    detail::setCurrentTaskState(state.get());
    state->wait = {};
    ++m_resumeDepth;
    state->handle.resume();
    --m_resumeDepth;
    detail::setCurrentTaskState(outer);
}

void TaskScheduler::resumeFrameTasks() {
    // Tasks started during this pass wait for their own first wait to pass; iterate over a
    // snapshot so they are not resumed twice in one frame.
    std::vector<std::shared_ptr<TaskState>> snapshot = m_tasks;
    for (const auto& state : snapshot) {
        if (state->done || state->stopped) continue;
        const TaskWait& w = state->wait;
        bool ready = false;
        switch (w.kind) {
            case TaskWait::Kind::NextFrame:
                ready = g_clock.frame > w.frame;
                break;
            case TaskWait::Kind::Seconds:
                ready = g_clock.frame > w.frame && g_clock.time >= w.wakeTime;
                break;
            case TaskWait::Kind::OtherTask:
                ready = !w.other || w.other->done || w.other->stopped;
                break;
            case TaskWait::Kind::FixedStep:
                ready = false;
                break;
            case TaskWait::Kind::None:
                ready = false;
                break;
        }
        if (ready) resume(state);
    }
    collectFinished();
}

void TaskScheduler::resumeFixedStepTasks() {
    std::vector<std::shared_ptr<TaskState>> snapshot = m_tasks;
    for (const auto& state : snapshot) {
        if (state->done || state->stopped) continue;
        if (state->wait.kind == TaskWait::Kind::FixedStep && g_clock.fixedSteps > state->wait.fixedStep) resume(state);
    }
    collectFinished();
}

void TaskScheduler::stopTasksOf(const SceneObject* owner) {
    for (auto& state : m_tasks)
        if (state->owner == owner) state->stopped = true;
    collectFinished();
}

void TaskScheduler::stopAll() {
    for (auto& state : m_tasks) state->stopped = true;
    collectFinished();
}

std::size_t TaskScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto& s) { return !s->done && !s->stopped; }));
}

double TaskScheduler::nextWakeTime() const {
    double wake = std::numeric_limits<double>::infinity();
    for (const auto& state : m_tasks) {
        if (state->done || state->stopped) continue;
        const TaskWait& w = state->wait;
        switch (w.kind) {
            case TaskWait::Kind::NextFrame:
            case TaskWait::Kind::FixedStep:
                return -std::numeric_limits<double>::infinity();
            case TaskWait::Kind::Seconds:
                wake = std::min(wake, w.wakeTime);
                break;
            case TaskWait::Kind::OtherTask:
                if (!w.other || w.other->done || w.other->stopped) return -std::numeric_limits<double>::infinity();
                break;
            case TaskWait::Kind::None:
                break;
        }
    }
    return wake;
}

void TaskScheduler::collectFinished() {
    // A task cannot be freed while it is itself on the stack (it may stop its own owner).
    if (m_resumeDepth > 0) return;
    std::vector<std::shared_ptr<TaskState>> finished;
    auto split =
        std::stable_partition(m_tasks.begin(), m_tasks.end(), [](const auto& s) { return !s->done && !s->stopped; });
    finished.assign(std::make_move_iterator(split), std::make_move_iterator(m_tasks.end()));
    m_tasks.erase(split, m_tasks.end());
    // Free the coroutine frames now: a stopped task's locals are destroyed with it.
    for (auto& state : finished) {
        if (state->handle) {
            state->handle.destroy();
            state->handle = nullptr;
        }
    }
}

}  // namespace platform
