// Timed sequences: C++20 coroutines that wait for game seconds, real seconds, the next frame, the next
// physics step, a condition, or another sequence. A component starts them; the engine resumes them.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class SequenceScheduler;
struct SequenceState;

// The return type of a sequence function: `Sequence Open() { ...; co_await WaitSeconds(0.5f); ... }`.
// Nothing runs until a component starts it with StartSequence.
class Sequence {
public:
    struct promise_type {
        SequenceState* state = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine over to the scheduler (StartSequence does this).
    Handle Release() { return std::exchange(handle_, {}); }
    bool IsValid() const { return static_cast<bool>(handle_); }

    // `co_await Other()` inside a sequence starts Other for the same component and waits until it ends.
    struct Awaiter {
        Sequence& child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{*this}; }

private:
    Handle handle_;
};

// A kept reference to a started sequence: stop it or wait for it. Empty handles are harmless.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceState> state) : state_(std::move(state)) {}

    // True while the sequence has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop();
    void Reset() { state_.reset(); }

    struct Awaiter {
        std::shared_ptr<SequenceState> awaited;
        bool await_ready() const noexcept;
        void await_suspend(Sequence::Handle waiting);
        void await_resume() const noexcept {}
    };
    // `co_await handle` waits until that sequence ends (finished or stopped).
    Awaiter operator co_await() const { return Awaiter{state_}; }

    const std::shared_ptr<SequenceState>& state() const { return state_; }

private:
    std::shared_ptr<SequenceState> state_;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, PhysicsStep, Condition, Sequence };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;
};

// Awaitable base for the waits below.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled; held while the time scale is 0). Resumes in a later frame.
inline WaitAwaiter WaitSeconds(float seconds) { return {{WaitKind::GameSeconds, seconds, {}}}; }
// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(float seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
// Resumes in the next frame, after its frame steps.
inline WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
// Resumes after the next physics step.
inline WaitAwaiter NextPhysicsStep() { return {{WaitKind::PhysicsStep, 0, {}}}; }
// Resumes in the first frame (after this one) in which `condition` holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Condition, 0, std::move(condition)}};
}

}  // namespace engine
