// CPU particle simulation: emission by rate and bursts, motion under gravity, retirement at end of life.
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Simulates particles on the CPU, in world space or in the emitter's own frame. Simulate ages and
// moves the living ones first, then advances the play cycle and turns the emission rate into whole
// births through Emit, which creates them one at a time within the particle limit. Stopping halts
// only the emission, so particles already born live out their time unless cleared. Size and fade
// are not stored but worked out from age when asked for.
ENGINE_REGISTER_AS(ParticleSystem, "ParticleSystem")

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Range(0, kMaxParticlesCeiling)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("endAlphaMultiplier", &ParticleSystem::endAlphaMultiplier)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

void ParticleSystem::Awake() {
    // A seed of 0 selects the default one. Play does not reseed, so a restarted system carries on
    // with the random sequence.
    random_.Seed(randomSeed != 0 ? static_cast<uint64_t>(randomSeed) : Random::kDefaultSeed);
}

// Like an object switched on, a system set to play on awake starts each time it becomes live.
void ParticleSystem::OnEnable() {
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

void ParticleSystem::Play() {
    // Playing again while already playing changes nothing, so the cycle time and the fraction of a
    // birth owed are kept.
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitDebt_ = 0.0f;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    // Negative when maxParticles was lowered below the living count; the loop then creates nothing
    // and the surplus dies of age.
    const int room = std::clamp(maxParticles, 0, kMaxParticlesCeiling) - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= std::clamp(maxParticles, 0, kMaxParticlesCeiling)) return;
    Particle particle;
    // A direction inside the cone about +z and a start point on the disc, both in the emitter's frame.
    const Vector2 spread = random_.InsideUnitCircle();
    // The tangent grows without bound towards 90 degrees, hence the limit of 89. At 45 degrees it
    // is 1, so a spread on the circle's edge leaves exactly 45 degrees off the axis.
    const float tanAngle = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
    const Vector3 localDirection = math::Normalized(Vector3{spread.x * tanAngle, spread.y * tanAngle, 1.0f});
    const Vector2 disc = random_.InsideUnitCircle() * std::max(shapeRadius, 0.0f);
    const Vector3 localPosition{disc.x, disc.y, 0.0f};
    if (simulationSpace == ParticleSimulationSpace::World) {
        // World particles take the emitter's pose once, at birth, and do not follow it afterwards.
        particle.position = transform().TransformPoint(localPosition);
        particle.velocity = transform().TransformDirection(localDirection) * startSpeed;
    } else {
        particle.position = localPosition;
        particle.velocity = localDirection * startSpeed;
    }
    particle.color = startColor;
    particle.startSize = startSize;
    // Kept above zero because CurrentSize and CurrentColor divide by it.
    particle.lifetime = std::max(startLifetime, 1e-4f);
    particles_.push_back(particle);
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    std::erase_if(particles_, [dt](Particle& particle) {
        particle.age += dt;
        return particle.age >= particle.lifetime;
    });
    // An emitter with nothing alive (most of a fleet's tyre smoke) does not read its pose for gravity.
    if (!particles_.empty()) {
        Vector3 gravity = kVector3Down * (kGravity * gravityModifier);
        // Local particles keep their velocity in the emitter's frame, so world down must be turned
        // into that frame before it is added.
        if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
        for (Particle& particle : particles_) {
            // Velocity is updated before position, so the move uses the new speed.
            particle.velocity += gravity * dt;
            particle.position += particle.velocity * dt;
        }
    }
    if (!playing_) return;
    cycleTime_ += dt;
    // The step that reaches the duration emits nothing. With looping on, the time wraps instead.
    if (!looping && cycleTime_ >= duration) {
        playing_ = false;
        return;
    }
    if (looping && duration > 0.0f) cycleTime_ = std::fmod(cycleTime_, duration);
    if (!emissionEnabled) return;
    // Fractions of a birth carry over between steps: a rate of 10 with steps of 0.016 s adds 0.16
    // each, so the seventh step reaches 1.12, gives one birth and keeps 0.12.
    emitDebt_ += std::max(rateOverTime, 0.0f) * dt;
    // Births beyond the free slots would never happen; dropping them keeps the count a small int however high
    // the rate (a rate of 1e30 a second would overflow the cast).
    const int room =
        std::max(std::clamp(maxParticles, 0, kMaxParticlesCeiling) - static_cast<int>(particles_.size()), 0);
    // With 5 free slots, a debt of 5.7 stays and leaves 0.7 after the births, while 8 is cut to 5.
    // The negated test also catches NaN.
    if (!(emitDebt_ < static_cast<float>(room) + 1.0f)) emitDebt_ = static_cast<float>(room);
    const int births = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(births);
    Emit(births);
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (simulationSpace == ParticleSimulationSpace::World) return particle.position;
    // Local positions are read through the emitter's present pose, so these particles move along
    // with it.
    return transform().position() + math::Rotate(transform().rotation(), particle.position);
}

float ParticleSystem::CurrentSize(const Particle& particle) const {
    const float t = math::Clamp01(particle.age / particle.lifetime);
    // Linear from 1 at birth to the end multiplier at death: with a multiplier of 3, a particle at
    // half its life is twice its starting size.
    return particle.startSize * (1.0f + (endSizeMultiplier - 1.0f) * t);
}

Color ParticleSystem::CurrentColor(const Particle& particle) const {
    const float t = math::Clamp01(particle.age / particle.lifetime);
    Color color = particle.color;
    // Only alpha fades: an end multiplier of 0 leaves 0.75 of it at a quarter of the life.
    color.a *= 1.0f + (endAlphaMultiplier - 1.0f) * t;
    return color;
}

}  // namespace engine
