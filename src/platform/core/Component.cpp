// Component lifecycle state, timed sequences and delayed calls.
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

// Built on the first call and shared from then on. Only the name is set: the root class has no
// base to link to and registers no way to create a bare Component.
const TypeInfo& Component::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo type;
        type.name = "Component";
        return type;
    }();
    return info;
}

ENGINE_REGISTER_AS(Behaviour, "Behaviour")

Component::Component() = default;
Component::~Component() = default;

// Goes through the owning object, which is attached only after construction, so a component's
// constructor must not call this or the accessors below.
Engine& Component::engine() const { return gameObject_->engine(); }
Subsystem* Component::FindFacility(std::type_index type) const { return engine().FindSubsystem(type); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::RefreshLive() {
    live_ = !destroyed_ && enabled() && !gameObject_->isTemplate_ && gameObject_->activeInHierarchy();
}

// Brings the callbacks in line with the live rule: Awake once the object is first active (even when the
// behaviour is disabled), OnEnable/OnDisable on every change of the live state.
void Component::SetLiveState(bool objectActive) {
    if (destroyed_) return;
    Engine& owner = engine();
    if (objectActive && !awoken_) {
        awoken_ = true;
        Awake();
        // Awake may have destroyed this very component; OnEnable must not follow.
        if (destroyed_) return;
    }
    // Read after Awake, so a behaviour that disables itself there gets neither OnEnable nor Start.
    const bool live = IsLive();
    if (live && !liveNotified_) {
        // Set before the callback, so a nested pass started from inside OnEnable does not send it
        // again.
        liveNotified_ = true;
        OnEnable();
        if (!started_) owner.QueueStart(*this);
    } else if (!live && liveNotified_) {
        liveNotified_ = false;
        OnDisable();
    }
    // Asks about the object, not the component: disabling a behaviour leaves its sequences
    // running, deactivating its object ends them.
    if (!gameObject_->activeInHierarchy()) owner.sequences().StopAllOf(*this);
}

void Component::MarkDestroyed() {
    if (destroyed_) return;
    Engine& owner = engine();
    if (liveNotified_) {
        liveNotified_ = false;
        OnDisable();
    }
    // Set between the two callbacks: OnDisable still sees a component not yet destroyed, while a
    // StartSequence from OnDestroy is refused.
    destroyed_ = true;
    live_ = false;
    MarkDead();
    owner.sequences().StopAllOf(*this);
    if (awoken_) OnDestroy();
    // Memory stays valid until Engine::FreeDestroyed, so walks under way can still read the flags.
    owner.destroyedComponents_.push_back(this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        log::Warning("Sequence couldn't be started because the object '{0}' is inactive", name());
        return {};
    }
    return SequenceHandle(engine().sequences().Start(*this, std::move(sequence)));
}

void Component::StopSequence(const SequenceHandle& handle) {
    // An empty handle, or one for another component's sequence, is ignored.
    if (handle.state() && handle.state()->owner == this) engine().sequences().Stop(*handle.state());
}

void Component::StopAllSequences() { engine().sequences().StopAllOf(*this); }

// A negative rate marks a single call; a rate of 0 would repeat.
void Component::Invoke(const std::string& method, float delay) { InvokeRepeating(method, delay, -1.0f); }

void Component::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
    if (!GetType().FindMethod(method)) {
        log::Error("Trying to invoke method {0}.{1} that does not exist", GetType().name, method);
        return;
    }
    Engine& owner = engine();
    // With game time 10, delay 2 and rate 0.5, the call falls due at 12, then 12.5 (a rate below
    // the fixed step is raised to it). The stored frame number holds even a zero delay back to a
    // later frame.
    owner.invocations_.push_back(
        {this, liveness(), method, owner.time().time + delay, repeatRate, owner.time().frameCount});
}

void Component::CancelInvoke() {
    std::erase_if(engine().invocations_, [this](const auto& call) { return call.target == this; });
}

void Component::CancelInvoke(const std::string& method) {
    std::erase_if(engine().invocations_,
                  [&](const auto& call) { return call.target == this && call.method == method; });
}

bool Component::IsInvoking(const std::string& method) const {
    for (const auto& call : engine().invocations_) {
        if (call.target == this && call.method == method && call.life->alive) return true;
    }
    return false;
}

bool Component::CallMethod(const std::string& method, const Value& argument) {
    const MethodInfo* info = GetType().FindMethod(method);
    if (!info) return false;
    info->invoke(*this, argument);
    return true;
}

// Like activation, enabling waits while a build is open (its references may not be wired yet): the flag is
// stored and the build's end brings the callbacks in line. A template's components never run.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Must precede SetLiveState, which reads the cached flag.
    RefreshLive();
    GameObject& object = gameObject();
    if (object.IsTemplate()) return;
    Engine& owner = engine();
    if (owner.IsBuilding()) {
        owner.JoinBuild(object);
        return;
    }
    SetLiveState(object.activeInHierarchy());
}

}  // namespace engine
