// A particle emitter simulated on the CPU once per frame by the render system, with or without a screen, so
// that "playing" and "alive" mean the same in a headless run as in a window. Particles leave along the
// object's forward axis (+z) within a cone, from a disc around the object's position.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Random.h"
#include "platform/math/Types.h"

#include <vector>

namespace engine {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSimulationSpace { Local, World };
template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr const char* names[] = {"Local", "World"};
};

struct Particle {
    // World space for World simulation, the emitter's frame (unscaled) for Local; metres and m/s.
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Color color = kColorWhite;
    // Size at birth, metres.
    float startSize = 1.0f;
    // Seconds since birth and seconds of life in all.
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem final : public Component {
public:
    ENGINE_COMPONENT(ParticleSystem, Component)
    static void Reflect(TypeBuilder<ParticleSystem>& type);

    // Seconds of one emission cycle; a system that does not loop stops emitting after one cycle.
    float duration = 5.0f;
    bool looping = true;
    // Starts playing when the object first becomes live.
    bool playOnAwake = true;
    // Life of each particle, seconds.
    float startLifetime = 5.0f;
    // Speed of each particle at birth, m/s.
    float startSpeed = 5.0f;
    // Size (diameter) of each particle at birth, metres.
    float startSize = 1.0f;
    Color startColor = kColorWhite;
    // Multiple of world gravity (9.81 m/s^2 down) acting on the particles.
    float gravityModifier = 0.0f;
    // No more particles than this are alive at once; further births are dropped. A scene file may set 0 to
    // kMaxParticlesCeiling; a larger value set in code counts as the ceiling.
    int maxParticles = 1000;
    static constexpr int kMaxParticlesCeiling = 100000;
    // World: particles stay where they were born when the emitter moves. Local: they move with it.
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    // The emission switch: while off, a playing system makes no particles of its own (Emit still works).
    bool emissionEnabled = true;
    // Particles per second while playing and the emission switch is on.
    float rateOverTime = 10.0f;
    // Half-angle of the emission cone about the forward axis, degrees, and radius of the emitting disc, metres.
    float shapeAngle = 25.0f;
    float shapeRadius = 0.1f;
    // Size and opacity at the end of life, as multiples of those at birth (linear over the life).
    float endSizeMultiplier = 1.0f;
    float endAlphaMultiplier = 1.0f;
    // Seed of this emitter's random directions (0: a fixed default), so runs repeat exactly.
    int randomSeed = 0;

    // Starts (or resumes) emitting; particles already alive are kept.
    void Play();
    // Stops emitting. StopEmitting lets the particles alive finish their life; StopEmittingAndClear removes
    // them at once.
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes every particle alive (playing state unchanged).
    void Clear();
    // Makes `count` particles now, whether or not the system plays or the emission switch is on.
    void Emit(int count);
    // Advances the system by `dt` seconds: ages, moves and retires particles, then emits. The render system
    // calls this once per frame for every live system.
    void Simulate(float dt);

    // Playing: started and not stopped since (emission runs on the switch). False at once after Stop.
    bool isPlaying() const { return playing_; }
    // Playing with the emission switch on.
    bool isEmitting() const { return playing_ && emissionEnabled; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Playing, or holding live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the present emission cycle.
    float time() const { return cycleTime_; }

    // A particle's world position, its size and colour at its present age.
    Vector3 WorldPosition(const Particle& particle) const;
    float CurrentSize(const Particle& particle) const;
    Color CurrentColor(const Particle& particle) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool playedOnAwake_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fraction of a particle owed by the rate
};

}  // namespace engine
