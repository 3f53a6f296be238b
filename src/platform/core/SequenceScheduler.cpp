// Coroutine bookkeeping for timed sequences.
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace engine {

// ---- Sequence ----

void Sequence::promise_type::unhandled_exception() noexcept {
    // Game logic does not throw; a throwing sequence is a programmer error that must not take the game down.
    log::Error("A timed sequence ended with an exception");
}

// Destroys the frame this object still owns before taking the other one, which is left empty so
// that only one object ever destroys a given frame.
Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// Only a sequence that was never started still has its handle here; Release empties it once the
// scheduler takes over.
Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

// Start runs the child to its first wait before returning. If the child has already ended,
// returning false lets the parent carry on without suspending; registering a wait then would hang
// it, as the child's Finish has already looked for waiters.
bool Sequence::Awaiter::await_suspend(Handle parent) {
    SequenceState* parentState = parent.promise().state;
    auto started = parentState->scheduler->Start(*parentState->owner, std::move(child));
    if (!started || started->done) return false;
    parentState->scheduler->BeginWaitFor(*parentState, std::move(started));
    return true;
}

// ---- SequenceHandle ----

bool SequenceHandle::IsRunning() const { return state_ && !state_->done && !state_->stopRequested; }

void SequenceHandle::Stop() {
    if (IsRunning()) state_->scheduler->Stop(*state_);
}

// Empty and finished handles do not suspend, since no later Finish would wake the waiter.
bool SequenceHandle::Awaiter::await_ready() const noexcept { return !awaited || awaited->done; }

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle waiting) {
    SequenceState* state = waiting.promise().state;
    state->scheduler->BeginWaitFor(*state, awaited);
}

void WaitAwaiter::await_suspend(Sequence::Handle waiting) {
    SequenceState* state = waiting.promise().state;
    state->scheduler->BeginWait(*state, std::move(request));
}

// ---- SequenceScheduler ----

SequenceScheduler::~SequenceScheduler() {
    // Frames are destroyed directly, not through Finish, which would resume waiting sequences
    // during teardown. Setting done makes IsRunning false for handles that outlive the scheduler,
    // so their Stop never follows the scheduler pointer.
    for (auto& state : states_) {
        if (state->coroutine) state->coroutine.destroy();
        state->coroutine = {};
        state->done = true;
    }
}

std::shared_ptr<SequenceState> SequenceScheduler::Start(Component& owner, Sequence sequence) {
    if (!sequence.IsValid()) return nullptr;
    auto state = std::make_shared<SequenceState>();
    state->coroutine = sequence.Release();
    // Must be set before Resume, because the awaiters find their state through the promise.
    state->coroutine.promise().state = state.get();
    state->owner = &owner;
    state->ownerLife = owner.liveness();
    state->scheduler = this;
    states_.push_back(state);
    Resume(*state);
    return state;
}

void SequenceScheduler::Stop(SequenceState& state) {
    if (state.done) return;
    state.stopRequested = true;
    // A sequence that stops itself is destroyed once it suspends; others at once.
    if (!state.running) Finish(state);
}

void SequenceScheduler::StopAllOf(const Component& owner) {
    // Stopping can resume waiters that start sequences and grow the vector, so the loop uses an
    // index and holds its own shared_ptr rather than a reference into it.
    for (size_t i = 0; i < states_.size(); ++i) {
        auto state = states_[i];
        if (state->owner == &owner && !state->done) Stop(*state);
    }
}

void SequenceScheduler::BeginWait(SequenceState& state, WaitRequest request) {
    state.wait = std::move(request);
    state.waitFrame = time_.frameCount;
    state.waitPhysicsStep = time_.physicsStepCount;
    // At game time 10.0, a wait of 0.5 sets wakeAt to 10.5. A wait of 0 is due at once by time,
    // but IsDue still demands a later frame.
    if (state.wait.kind == WaitKind::GameSeconds) state.wakeAt = time_.time + state.wait.seconds;
    if (state.wait.kind == WaitKind::RealSeconds) state.wakeAt = time_.realtimeSinceStartup + state.wait.seconds;
}

void SequenceScheduler::BeginWaitFor(SequenceState& state, std::shared_ptr<SequenceState> awaited) {
    state.wait = WaitRequest{WaitKind::Sequence, 0, {}};
    state.awaited = std::move(awaited);
}

void SequenceScheduler::Resume(SequenceState& state) {
    // The old wait is cleared first because the coroutine records its next one while it runs.
    state.wait = {};
    state.awaited.reset();
    state.running = true;
    state.coroutine.resume();
    state.running = false;
    // done() can be asked here because the final suspend keeps the ended frame alive until Finish
    // destroys it.
    if (state.stopRequested || state.coroutine.done()) Finish(state);
}

void SequenceScheduler::Finish(SequenceState& state) {
    if (state.done) return;
    // Set before anything else so that a nested Stop or Finish on this state returns early.
    state.done = true;
    if (state.coroutine) state.coroutine.destroy();
    state.coroutine = {};
    // Sequences waiting for this one go on at once, inside the frame in which it ended.
    for (size_t i = 0; i < states_.size(); ++i) {
        auto waiter = states_[i];
        if (!waiter->done && waiter->wait.kind == WaitKind::Sequence && waiter->awaited.get() == &state) {
            Resume(*waiter);
        }
    }
}

bool SequenceScheduler::IsDue(const SequenceState& state, bool physicsPoint) const {
    if (state.done || state.running) return false;
    if (!state.ownerLife->alive) return false;
    switch (state.wait.kind) {
        case WaitKind::PhysicsStep:
            return physicsPoint && time_.physicsStepCount > state.waitPhysicsStep;
        case WaitKind::NextFrame:
            return !physicsPoint && time_.frameCount > state.waitFrame;
        case WaitKind::GameSeconds:
            return !physicsPoint && time_.frameCount > state.waitFrame && time_.time >= state.wakeAt;
        case WaitKind::RealSeconds:
            return !physicsPoint && time_.frameCount > state.waitFrame && time_.realtimeSinceStartup >= state.wakeAt;
        case WaitKind::Condition:
            return !physicsPoint && time_.frameCount > state.waitFrame && state.wait.condition();
        // Sequence waits are not polled: Finish resumes them directly.
        case WaitKind::Sequence:
        case WaitKind::None:
            return false;
    }
    return false;
}

void SequenceScheduler::ResumeDue(bool physicsPoint) {
    // Sequences started during this pass are not resumed by it: they just ran their first part.
    const size_t count = states_.size();
    for (size_t i = 0; i < count && i < states_.size(); ++i) {
        // The copy keeps the state alive and valid even if resuming it reallocates the vector.
        auto state = states_[i];
        if (!state->done && !state->ownerLife->alive) {
            Finish(*state);
            continue;
        }
        if (IsDue(*state, physicsPoint)) Resume(*state);
    }
    // Finish only marks states as done; removing them after the loop keeps the indexes steady
    // during the pass.
    std::erase_if(states_, [](const auto& state) { return state->done; });
}

void SequenceScheduler::ResumeAfterPhysicsStep() { ResumeDue(true); }
void SequenceScheduler::ResumeAfterFrameStep() { ResumeDue(false); }

// Ended states stay in the list until the next resume pass, so they are filtered out here.
size_t SequenceScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace engine
