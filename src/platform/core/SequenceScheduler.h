// Runs the timed sequences of one engine: starts them, resumes them at the frame's resume points, and
// ends them when stopped or when their component's object goes away.
#pragma once

#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
struct Liveness;

struct SequenceState {
    Sequence::Handle coroutine;
    Component* owner = nullptr;
    std::shared_ptr<Liveness> ownerLife;
    SequenceScheduler* scheduler = nullptr;
    WaitRequest wait;
    double wakeAt = 0;       // game or real seconds, per the wait kind
    uint64_t waitFrame = 0;  // frame in which the wait began: resumption comes in a later one
    uint64_t waitPhysicsStep = 0;
    std::shared_ptr<SequenceState> awaited;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
};

class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence to its first wait now and keeps it if it has not ended.
    std::shared_ptr<SequenceState> Start(Component& owner, Sequence sequence);
    void Stop(SequenceState& state);
    void StopAllOf(const Component& owner);

    // The two resume points of a frame.
    void ResumeAfterPhysicsStep();
    void ResumeAfterFrameStep();

    // Called by the awaiters.
    void BeginWait(SequenceState& state, WaitRequest request);
    void BeginWaitFor(SequenceState& state, std::shared_ptr<SequenceState> awaited);

    size_t RunningCount() const;

private:
    void Resume(SequenceState& state);
    void Finish(SequenceState& state);
    bool IsDue(const SequenceState& state, bool physicsPoint) const;
    void ResumeDue(bool physicsPoint);

    const Time& time_;
    std::vector<std::shared_ptr<SequenceState>> states_;
};

}  // namespace engine
