#include "platform/tasks/task.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/strict_checks.h"

namespace platform {
namespace detail {
namespace {
TaskState* g_current = nullptr;
}  // namespace

TaskState* currentTaskState() { return g_current; }
void setCurrentTaskState(TaskState* state) { g_current = state; }
}  // namespace detail

TaskState::~TaskState() = default;

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError("frame task ended by an exception: ", e.what());
    } catch (...) {
        logError("frame task ended by an unknown exception");
    }
    // A strict run (a test) must not pass with a task cut short, such as by a misspelt property.
    if (strictChecksRequested()) std::terminate();
    state->done = true;
}

// A Task that was never handed to a scheduler still owns its coroutine frame; the frame's
// promise holds the shared state too, so the frame must be freed here to break that cycle.
Task::~Task() {
    if (m_state && m_state->handle) {
        std::coroutine_handle<> h = m_state->handle;
        m_state->handle = nullptr;
        h.destroy();
    }
}

void TaskHandle::stop() {
    if (m_state) m_state->stopped = true;
}

static void recordWait(TaskWait wait) {
    if (TaskState* s = detail::currentTaskState()) s->wait = std::move(wait);
}

void NextFrameAwaitable::await_suspend(std::coroutine_handle<>) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::NextFrame;
    w.frame = detail::currentFrameForTasks();
    recordWait(std::move(w));
}

void SecondsAwaitable::await_suspend(std::coroutine_handle<>) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::Seconds;
    w.frame = detail::currentFrameForTasks();
    w.wakeTime = detail::currentTimeForTasks() + seconds;
    recordWait(std::move(w));
}

void FixedStepAwaitable::await_suspend(std::coroutine_handle<>) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::FixedStep;
    w.fixedStep = detail::currentFixedStepForTasks();
    recordWait(std::move(w));
}

void TaskEndAwaitable::await_suspend(std::coroutine_handle<>) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::OtherTask;
    w.other = other;
    recordWait(std::move(w));
}

}  // namespace platform
