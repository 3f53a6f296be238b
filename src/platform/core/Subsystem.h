// An engine facility (physics, input, interface, rendering, audio) that the frame loop calls at fixed points.
// The engine knows subsystems only through this interface, so it carries no facility of its own.
#pragma once

namespace engine {

class Engine;

class Subsystem {
public:
    explicit Subsystem(Engine& engine) : engine_(engine) {}
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    // Start of the frame, before any physics step: input is read here. `realDt` in real seconds.
    virtual void OnFrameBegin(float /*realDt*/) {}
    // In every physics step, after every component's FixedUpdate: simulate `dt` seconds and deliver the
    // trigger and collision callbacks.
    virtual void OnPhysicsStep(float /*dt*/) {}
    // After the frame's physics steps (none or several), before Start and Update: the shown poses of moving
    // things (interpolated bodies) are written here, so that every frame and late frame step sees them.
    virtual void OnPhysicsDone() {}
    // After every LateUpdate: per-frame simulation of effects and sound, `dt` in game seconds.
    virtual void OnLateFrame(float /*dt*/) {}
    // Drawing (backends that have a screen).
    virtual void OnRender() {}
    // After destroyed objects were freed: deferred scene changes happen here.
    virtual void OnFrameEnd() {}

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
};

}  // namespace engine
