#pragma once
#include <coroutine>
#include <functional>
#include <utility>

#include "platform/Time.h"

// A component's routine over several frames: a C++20 coroutine resumed by the engine.
//   Routine Foo() { co_await Seconds(2); co_await NextFrame(); }
class Routine {
public:
    struct Wait {
        enum class Kind { NextFrame, ScaledTime, RealTime, Until } kind = Kind::NextFrame;
        double until = 0;
        int frame = 0;
        std::function<bool()> predicate;
    };
    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Nothing runs until the engine starts it: a routine refused for an inactive object runs no line.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace routine_detail {
struct WaitAwaiter {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        wait.frame = Time::frameCount;
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace routine_detail

// Waits the given seconds of scaled game time (at least one frame).
inline routine_detail::WaitAwaiter Seconds(float s) {
    return {{Routine::Wait::Kind::ScaledTime, Time::timeAsDouble + s, 0, {}}};
}
// Waits the given seconds of real time, whatever the time scale.
inline routine_detail::WaitAwaiter RealSeconds(float s) {
    return {{Routine::Wait::Kind::RealTime, Time::unscaledTimeAsDouble + s, 0, {}}};
}
inline routine_detail::WaitAwaiter NextFrame() { return {{Routine::Wait::Kind::NextFrame, 0, 0, {}}}; }
// Checked once per frame, from the next frame on.
inline routine_detail::WaitAwaiter Until(std::function<bool()> predicate) {
    return {{Routine::Wait::Kind::Until, 0, 0, std::move(predicate)}};
}
