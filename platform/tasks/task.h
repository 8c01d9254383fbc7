#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

class SceneObject;
class TaskScheduler;

// What a suspended task waits for. The scheduler reads it to decide when to resume.
struct TaskWait {
    enum class Kind { None, NextFrame, Seconds, FixedStep, OtherTask };
    Kind kind = Kind::None;
    long long frame = 0;                      // NextFrame: the frame it suspended in
    double wakeTime = 0;                      // Seconds: frame-clock time to wake at
    long long fixedStep = 0;                  // FixedStep: the fixed-step count it suspended at
    std::shared_ptr<struct TaskState> other;  // OtherTask
};

// Shared between a running task, its scheduler and anyone who holds a TaskHandle.
struct TaskState {
    std::coroutine_handle<> handle;
    SceneObject* owner = nullptr;
    TaskWait wait;
    bool done = false;
    bool stopped = false;
    ~TaskState();
};

// A frame task: a coroutine that runs in steps over frames. Write one as a function returning
// Task that uses co_await on nextFrame(), waitSeconds(s), nextFixedStep() or a TaskHandle.
// A Task does nothing until handed to a TaskScheduler, which runs it at once up to its first
// wait and from then on owns it.
class [[nodiscard]] Task {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
        Task get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Task(state);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) = delete;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    explicit operator bool() const { return m_state != nullptr; }

private:
    friend class TaskScheduler;
    explicit Task(std::shared_ptr<TaskState> state) : m_state(std::move(state)) {}
    std::shared_ptr<TaskState> m_state;
};

// A view on a started task: whether it has ended, and a way to stop it. Awaiting a handle in
// another task waits until this one ends.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : m_state(std::move(state)) {}
    bool done() const { return !m_state || m_state->done || m_state->stopped; }
    bool running() const { return !done(); }
    void stop();
    explicit operator bool() const { return m_state != nullptr; }
    const std::shared_ptr<TaskState>& state() const { return m_state; }

private:
    std::shared_ptr<TaskState> m_state;
};

namespace detail {
// The state of the task being resumed right now; awaitables record their wait in it.
TaskState* currentTaskState();
void setCurrentTaskState(TaskState* state);
long long currentFrameForTasks();
double currentTimeForTasks();
long long currentFixedStepForTasks();
}  // namespace detail

struct NextFrameAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

struct SecondsAwaitable {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

struct FixedStepAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

struct TaskEndAwaitable {
    std::shared_ptr<TaskState> other;
    bool await_ready() const noexcept { return !other || other->done || other->stopped; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

inline NextFrameAwaitable nextFrame() { return {}; }
inline SecondsAwaitable waitSeconds(double seconds) { return {seconds}; }
inline FixedStepAwaitable nextFixedStep() { return {}; }
inline TaskEndAwaitable operator co_await(const TaskHandle& handle) { return {handle.state()}; }

}  // namespace platform
