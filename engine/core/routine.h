#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   eng::Routine closethis() {
//       co_await eng::WaitRealSeconds{0.5};
//       thiscp->setActive(false);
//   }
//   ... startRoutine(closethis());
//
// A routine runs at once, inside startRoutine, up to its first wait. A wait starts counting when
// the routine suspends and never completes in the frame it began. Routines are resumed after the
// frame's updates, from a copy of the list, so one started during that pass is first resumed in
// the next frame. A routine ends for good when its object is deactivated or destroyed.
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace eng {

enum class WaitKind : std::uint8_t { None, Scaled, Real, Frame };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;          ///< s, on the scaled or the real clock
        std::uint64_t frame = 0;   ///< frame in which the wait began
        std::exception_ptr error;  ///< what escaped the routine; the engine logs it
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
void beginWait(Routine::promise_type& p, WaitKind kind, double seconds);
}

/// Waits this many seconds of scaled time (slowed and stopped by the time scale).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::beginWait(h.promise(), WaitKind::Scaled, seconds); }
    void await_resume() const noexcept {}
};

/// Waits this many seconds of real time, whatever the time scale.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::beginWait(h.promise(), WaitKind::Real, seconds); }
    void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::beginWait(h.promise(), WaitKind::Frame, 0); }
    void await_resume() const noexcept {}
};

}  // namespace eng
