// The vehicle sound system: set-up of its five sources, the per-frame sound steps and the one-shots.
#include "sound/AdvancedVehicleSoundSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kGearDipFactor = 0.7f;
constexpr float kGearDipSeconds = 0.15f;
constexpr float kGearCooldownSeconds = 0.5f;
constexpr float kThrottlePitch = 0.2f;    // pitch added at full throttle (and taken off at full reverse)
constexpr float kIdleVolume = 0.3f;       // share of engineVolume heard with no throttle
constexpr float kBrakeSpeed = 2.0f;       // km/h
constexpr float kReverseSpeed = 1.0f;     // km/h
constexpr float kDriftSpeed = 15.0f;      // km/h
constexpr float kDriftSideways = 3.0f;    // m/s
constexpr float kLandingImpact = 3.0f;    // m/s
constexpr float kCollisionImpact = 5.0f;  // m/s
constexpr float kStartStopScale = 1.5f;
constexpr float kHornScale = 1.2f;
}  // namespace

// ---- set-up ----

void AdvancedVehicleSoundSystem::Awake() {
    if (!vehicleControllerReference) {
        engine::log::Error("Vehicle controller must implement IVehicleController.");
        SetEnabled(false);
        return;
    }
    vehicle = vehicleControllerReference;
    rb.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (!engineSource) engineSource.Reset(&gameObject().AddComponent<engine::AudioSource>());
    SetupAudioSource(*engineSource, true);
    sfxSource.Reset(CreateSFX(false));
    brakeSource.Reset(CreateSFX(true));
    reverseSource.Reset(CreateSFX(true));
    driftSource.Reset(CreateSFX(true));
}

void AdvancedVehicleSoundSystem::SetupAudioSource(engine::AudioSource& source, bool loop) {
    source.loop = loop;
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.volume = 1.0f;
    source.minDistance = 5.0f;
    source.maxDistance = 80.0f;
    source.rolloffMode = engine::RolloffMode::Logarithmic;
}

engine::AudioSource* AdvancedVehicleSoundSystem::CreateSFX(bool loop) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    SetupAudioSource(source, loop);
    return &source;
}

bool AdvancedVehicleSoundSystem::IsAllowed() const {
    if (forceStartForAI) return true;
    const VehicleManager* roster = VehicleManager::Instance(engine()).get();
    if (!roster) return false;
    const UniversalVehicleEnterExit* current = roster->currentVehicle.get();
    return current && &current->gameObject() == &gameObject();
}

// ---- the frame step ----

void AdvancedVehicleSoundSystem::Update() {
    if (!IsAllowed() || !vehicle) return;
    if (engineRunning) UpdateEngineSound();
    HandleGearChange();
    HandleBrakeSound();
    HandleReverseSound();
    HandleDriftSound();
    HandleLandingSound();
}

// The throttle term is not clamped: a reverse demand lowers the pitch by up to 0.2; the volume keeps its floor.
void AdvancedVehicleSoundSystem::UpdateEngineSound() {
    if (!engineSource) return;
    const float speed = vehicle->GetSpeed();
    const float input = vehicle->GetAccelerationInput();
    engineSource->pitch = gearPitchCurve.Evaluate(speed / 100.0f) + input * kThrottlePitch;
    engineSource->volume = (kIdleVolume + (1.0f - kIdleVolume) * engine::math::Clamp01(input)) * engineVolume;
}

// The gear is not read during the cooldown, so two changes within it make one dip; the next reading after
// it compares with the gear seen when the dip began. Gear 0 (neutral) never dips but is remembered.
void AdvancedVehicleSoundSystem::HandleGearChange() {
    if (gearCooldown > 0.0f) {
        gearCooldown -= engine().time().deltaTime;
        return;
    }
    const int gear = vehicle->GetCurrentGear();
    if (lastGear != 0 && gear != 0 && gear != lastGear) {
        StartSequence(GearPitchDrop());
        gearCooldown = kGearCooldownSeconds;
    }
    lastGear = gear;
}

// Runs after this frame's engine update, so the dip is heard at once; later engine updates overwrite it,
// and the restore after the wait puts back the pitch the dip started from. The wait is in game time.
engine::Sequence AdvancedVehicleSoundSystem::GearPitchDrop() {
    if (!engineSource) co_return;
    const float originalPitch = engineSource->pitch;
    engineSource->pitch *= kGearDipFactor;
    co_await engine::WaitSeconds(kGearDipSeconds);
    if (engineSource) engineSource->pitch = originalPitch;
}

void AdvancedVehicleSoundSystem::DriveLoop(engine::AudioSource* source, const engine::AudioClipPtr& clip,
                                           bool condition, float volume) {
    if (!clip || !source) return;
    if (condition) {
        if (source->isPlaying()) return;
        source->clip = clip;
        source->volume = volume;
        source->Play();
    } else if (source->isPlaying()) {
        source->Stop();
    }
}

void AdvancedVehicleSoundSystem::HandleBrakeSound() {
    DriveLoop(brakeSource.get(), brakeClip, vehicle->IsBraking() && vehicle->GetSpeed() > kBrakeSpeed, 0.8f);
}

void AdvancedVehicleSoundSystem::HandleReverseSound() {
    DriveLoop(reverseSource.get(), reverseBeepClip, vehicle->IsReversing() && vehicle->GetSpeed() > kReverseSpeed,
              0.7f);
}

// Sideways is the body velocity along the vehicle's own right axis.
void AdvancedVehicleSoundSystem::HandleDriftSound() {
    if (!driftClip) return;
    const engine::Vector3 velocity = rb ? rb->velocity() : engine::kVector3Zero;
    const float sideways = transform().InverseTransformDirection(velocity).x;
    const bool drifting =
        vehicle->IsBraking() && vehicle->GetSpeed() > kDriftSpeed && std::abs(sideways) > kDriftSideways;
    DriveLoop(driftSource.get(), driftClip, drifting, 0.8f);
}

// The impact is the vertical speed of the frame before touch-down, which contact has not yet taken away.
void AdvancedVehicleSoundSystem::HandleLandingSound() {
    if (!landingClip) return;
    const bool grounded = vehicle->IsGrounded();
    const float vy = rb ? rb->velocity().y : 0.0f;
    if (grounded && !wasGrounded) {
        const float impact = std::abs(lastYVelocity);
        if (impact > kLandingImpact) PlayOnce(landingClip, std::clamp(impact / 10.0f, 0.5f, 1.5f));
    }
    wasGrounded = grounded;
    lastYVelocity = vy;
}

// ---- collisions ----

// Does not look at the engine: a parked vehicle that may sound is heard when something hits it.
void AdvancedVehicleSoundSystem::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsAllowed() || !collisionClip) return;
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) return;
    const float v = glm::length(collision.relativeVelocity);
    if (v > kCollisionImpact) PlayOnce(collisionClip, std::min(v / 10.0f, 1.5f));
}

// ---- engine and horn ----

// An inert system (no controller at set-up) ignores every call.
void AdvancedVehicleSoundSystem::StartEngine() {
    if (!vehicle || !engineClip || !engineSource) return;
    engineRunning = true;
    PlayOnce(engineStartClip, kStartStopScale);
    engineSource->clip = engineClip;
    engineSource->Stop();
    engineSource->Play();
}

void AdvancedVehicleSoundSystem::StopEngine() {
    if (!vehicle) return;
    engineRunning = false;
    PlayOnce(engineStopClip, kStartStopScale);
    for (engine::AudioSource* source :
         {engineSource.get(), brakeSource.get(), driftSource.get(), reverseSource.get()}) {
        if (source) source->Stop();
    }
}

void AdvancedVehicleSoundSystem::PlayHorn() {
    if (vehicle && IsAllowed()) PlayOnce(hornClip, kHornScale);
}

void AdvancedVehicleSoundSystem::PlayOnce(const engine::AudioClipPtr& clip, float volumeScale) {
    if (clip && sfxSource) sfxSource->PlayOneShot(clip, volumeScale);
}

void AdvancedVehicleSoundSystem::Reflect(engine::TypeBuilder<AdvancedVehicleSoundSystem>& type) {
    using S = AdvancedVehicleSoundSystem;
    type.Field("vehicleControllerReference", &S::vehicleControllerReference)
        .Field("engineClip", &S::engineClip)
        .Field("engineStartClip", &S::engineStartClip)
        .Field("engineStopClip", &S::engineStopClip)
        .Field("hornClip", &S::hornClip)
        .Field("brakeClip", &S::brakeClip)
        .Field("collisionClip", &S::collisionClip)
        .Field("reverseBeepClip", &S::reverseBeepClip)
        .Field("driftClip", &S::driftClip)
        .Field("landingClip", &S::landingClip)
        .Field("engineVolume", &S::engineVolume)
        .Field("gearPitchCurve", &S::gearPitchCurve)
        .Field("engineSource", &S::engineSource)
        .Field("forceStartForAI", &S::forceStartForAI)
        .Method("StartEngine", &S::StartEngine)
        .Method("StopEngine", &S::StopEngine)
        .Method("PlayHorn", &S::PlayHorn);
}

ENGINE_REGISTER_AS(AdvancedVehicleSoundSystem, "AdvancedVehicleSoundSystem")

}  // namespace game
