// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Lamp::blinking() { for (;;) { setLit(false); co_await wait(0.2f); setLit(true); co_await nextFrame(); } }
//   startRoutine(blinking());   // runs at once up to its first wait
//
// All waits run on scaled game time. A routine ends when its owner is destroyed, when its owner's
// object is deactivated, or when it is stopped.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace bt::co
{
using std::coroutine_handle;
using std::suspend_always;
} // namespace bt::co
#else
// The web build's libc++ still keeps coroutines under their pre-standard name.
#include <experimental/coroutine>
namespace bt::co
{
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace bt::co
#endif
#include <functional>
#include <memory>

namespace bt
{
class Component;

enum class WaitKind
{
    None,       // running or not yet started
    Seconds,    // scaled game time
    NextFrame,
    EndOfFrame,
    Until,      // a predicate, checked once a frame
    Done
};

class Routine
{
public:
    struct promise_type
    {
        WaitKind waitKind = WaitKind::None;
        double wakeTime = 0.0;
        uint64_t suspendFrame = 0;
        std::function<bool()> predicate;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept
        {
            waitKind = WaitKind::Done;
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_h); }
    // Hands the coroutine over to its new owner (the scheduler).
    Handle release();

    // Awaiting a routine from another routine starts it (on the same owner) and waits for its end.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle _h;
};

// Identifies a started routine so that it can be stopped. Zero means none.
struct RoutineId
{
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail
{
// Set by the scheduler while it resumes a routine, so awaiters know the frame and clock.
struct RoutineClock
{
    static double now();
    static uint64_t frame();
};

struct SuspendBase
{
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
} // namespace detail

struct WaitSeconds : detail::SuspendBase
{
    float seconds;
    void await_suspend(Routine::Handle h) const noexcept
    {
        h.promise().waitKind = WaitKind::Seconds;
        h.promise().wakeTime = detail::RoutineClock::now() + static_cast<double>(seconds);
        h.promise().suspendFrame = detail::RoutineClock::frame();
    }
};

struct WaitFrame : detail::SuspendBase
{
    WaitKind kind;
    void await_suspend(Routine::Handle h) const noexcept
    {
        h.promise().waitKind = kind;
        h.promise().suspendFrame = detail::RoutineClock::frame();
    }
};

struct WaitUntil : detail::SuspendBase
{
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h)
    {
        h.promise().waitKind = WaitKind::Until;
        h.promise().predicate = std::move(predicate);
        h.promise().suspendFrame = detail::RoutineClock::frame();
    }
};

// Waits the given seconds of scaled game time (at least until the next frame).
inline WaitSeconds wait(float seconds) { return WaitSeconds{{}, seconds}; }
// Waits until the routine phase of the next frame.
inline WaitFrame nextFrame() { return WaitFrame{{}, WaitKind::NextFrame}; }
// Waits until the end of this frame, after drawing.
inline WaitFrame endOfFrame() { return WaitFrame{{}, WaitKind::EndOfFrame}; }
// Waits until the predicate holds; checked once a frame. Does not suspend when it already holds.
inline WaitUntil until(std::function<bool()> predicate) { return WaitUntil{{}, std::move(predicate)}; }

struct Routine::ChildAwaiter : detail::SuspendBase
{
    std::shared_ptr<bool> childDone;
    bool await_ready() const { return !childDone || *childDone; }
    void await_suspend(Routine::Handle h)
    {
        auto flag = childDone;
        h.promise().waitKind = WaitKind::Until;
        h.promise().predicate = [flag] { return *flag; };
        h.promise().suspendFrame = detail::RoutineClock::frame();
    }
};
} // namespace bt
