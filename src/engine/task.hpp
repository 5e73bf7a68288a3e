#pragma once
// Resumable tasks: C++20 coroutines owned by a component and resumed by the engine at most once
// per frame, after Update. A task waits with co_await on NextFrame, WaitSeconds (scaled),
// WaitRealtime (unscaled), WaitUntil / WaitWhile (a predicate checked each frame), another Task
// (run nested, to its end) or a TaskId started elsewhere.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using TaskId = uint64_t;

struct TaskWait {
    enum class Kind { None, Frame, Scaled, Unscaled, Until, Task };
    Kind kind = Kind::None;
    uint64_t frame = 0;   // the frame it was set in; never resumed in that frame
    double deadline = 0;
    std::function<bool()> predicate;
    TaskId task = 0;
};

// Shared by every coroutine of one started task: the innermost one and what it waits for.
struct TaskChain {
    std::coroutine_handle<> leaf;
    TaskWait wait;
};

namespace detail {
uint64_t CurrentFrame();
double ScaledNow();
double UnscaledNow();
bool TaskAlive(TaskId id);
}  // namespace detail

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (p.continuation) {
                if (p.chain) p.chain->leaf = p.continuation;
                return p.continuation;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        TaskChain* chain = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a Task runs it nested: the parent continues when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& p = handle_.promise();
        p.chain = parent.promise().chain;
        p.continuation = parent;
        if (p.chain) p.chain->leaf = handle_;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        wait.frame = CurrentFrame();
        h.promise().chain->wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

namespace detail {
inline WaitAwaiter MakeWait(TaskWait::Kind kind, double deadline = 0, std::function<bool()> predicate = {},
                            TaskId task = 0) {
    WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.deadline = deadline;
    a.wait.predicate = std::move(predicate);
    a.wait.task = task;
    return a;
}
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return detail::MakeWait(TaskWait::Kind::Frame); }
inline detail::WaitAwaiter WaitSeconds(double seconds) {
    return detail::MakeWait(TaskWait::Kind::Scaled, detail::ScaledNow() + seconds);
}
inline detail::WaitAwaiter WaitRealtime(double seconds) {
    return detail::MakeWait(TaskWait::Kind::Unscaled, detail::UnscaledNow() + seconds);
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return detail::MakeWait(TaskWait::Kind::Until, 0, std::move(predicate));
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return detail::MakeWait(TaskWait::Kind::Until, 0, [p = std::move(predicate)] { return !p(); });
}
// Waits for a task started with StartTask to end; checked from the next frame on.
inline detail::WaitAwaiter WaitTask(TaskId id) { return detail::MakeWait(TaskWait::Kind::Task, 0, {}, id); }

}  // namespace engine
