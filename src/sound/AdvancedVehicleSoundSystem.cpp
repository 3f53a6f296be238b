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
// The idle loop fades in over the last part of the starter's crank, so the two engines do not beat together.
constexpr float kCrankOverlapSeconds = 0.25f;
// The entry lifts a low vehicle to 1 m and drops it; that touch-down within this time after the engine
// starts is not a landing.
constexpr float kEntryDropSeconds = 1.0f;
// A crash reports several contacts at once (wheels, body); one impact is heard per crash.
constexpr float kImpactGapSeconds = 0.3f;
// The squeal belongs to hard stops: it starts at this deceleration (m/s^2) and stops below the lower one.
constexpr float kSquealDecelOn = 4.0f;
constexpr float kSquealDecelOff = 2.0f;
constexpr float kDecelSeconds = 0.1f;  // smoothing of the measured deceleration
constexpr float kMaxDecel = 30.0f;     // m/s^2: more is a teleport, not braking
// Tyres screech when cornering hard without braking: sideways slip (m/s) above the first value starts the
// screech above kCornerSpeed; it holds until the slip falls below the second, so it does not toggle.
constexpr float kCornerSpeed = 20.0f;  // km/h
constexpr float kCornerSlipOn = 4.0f;
constexpr float kSlipOff = 2.0f;
constexpr float kScreechHoldSpeed = 10.0f;  // km/h: below this a screech that runs stops

// The share of the way to a target covered in `dt` seconds with time constant `tau`.
float Approach(float dt, float tau) { return dt > 0.0f ? 1.0f - std::exp(-dt / tau) : 0.0f; }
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
    TrackDeceleration(vehicle->GetSpeed(), engine().time().deltaTime);
    if (engineRunning) UpdateEngineSound();
    HandleGearChange();
    HandleBrakeSound();
    HandleReverseSound();
    HandleDriftSound();
    HandleLandingSound();
}

// The rules give the target; the heard note approaches it with the time constant kNoteSeconds. The throttle
// term is not clamped: a reverse demand lowers the pitch by up to 0.2; the volume keeps its floor. During the
// starter's crank the loop stays silent, then swells to the idle as the crank ends.
void AdvancedVehicleSoundSystem::UpdateEngineSound() {
    if (!engineSource) return;
    const float dt = engine().time().deltaTime;
    const float speed = vehicle->GetSpeed();
    const float input = vehicle->GetAccelerationInput();
    pitchTarget = gearPitchCurve.Evaluate(speed / 100.0f) + input * kThrottlePitch;
    volumeTarget = (kIdleVolume + (1.0f - kIdleVolume) * engine::math::Clamp01(input)) * engineVolume;
    const float step = Approach(dt, kNoteSeconds);
    heardPitch += (pitchTarget - heardPitch) * step;
    if (crankSeconds > 0.0f) {
        crankSeconds -= dt;
    } else {
        heardVolume += (volumeTarget - heardVolume) * step;
    }
    if (!gearDipHeld) gearDip += (1.0f - gearDip) * step;
    ApplyEngineNote();
}

void AdvancedVehicleSoundSystem::ApplyEngineNote() {
    if (!engineSource) return;
    engineSource->pitch = heardPitch * gearDip;
    engineSource->volume = heardVolume;
}

void AdvancedVehicleSoundSystem::TrackDeceleration(float speed, float dt) {
    // A teleport or the first reading is no stop: the measure is bounded and starts from the first speed seen.
    if (dt > 0.0f && lastSpeed >= 0.0f) {
        const float measured = std::clamp((lastSpeed - speed) / 3.6f / dt, -kMaxDecel, kMaxDecel);
        deceleration += (measured - deceleration) * Approach(dt, kDecelSeconds);
    }
    lastSpeed = speed;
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

// Runs after this frame's engine update, so the dip is heard at once. It holds for its length in game time
// (a paused game holds it too), then the engine update eases the note back up to the rules' pitch.
engine::Sequence AdvancedVehicleSoundSystem::GearPitchDrop() {
    if (!engineSource) co_return;
    gearDip = kGearDipFactor;
    gearDipHeld = true;
    ApplyEngineNote();
    co_await engine::WaitSeconds(kGearDipSeconds);
    gearDipHeld = false;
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

// Only a hard stop squeals: braking above 2 km/h while the vehicle slows at kSquealDecelOn or more, held until
// the deceleration falls under kSquealDecelOff.
void AdvancedVehicleSoundSystem::HandleBrakeSound() {
    const float threshold = squealing ? kSquealDecelOff : kSquealDecelOn;
    squealing = vehicle->IsBraking() && vehicle->GetSpeed() > kBrakeSpeed && deceleration > threshold;
    DriveLoop(brakeSource.get(), brakeClip, squealing, 0.8f);
}

void AdvancedVehicleSoundSystem::HandleReverseSound() {
    DriveLoop(reverseSource.get(), reverseBeepClip, vehicle->IsReversing() && vehicle->GetSpeed() > kReverseSpeed,
              0.7f);
}

// Sideways is the body velocity along the vehicle's own right axis: the tyres' slip. The screech starts on a
// braked slide (above 15 km/h, 3 m/s) or on hard cornering without the brake (above 20 km/h, 4 m/s); once
// it sounds it holds until the slip falls under 2 m/s or the speed under 10 km/h, so it does not toggle.
void AdvancedVehicleSoundSystem::HandleDriftSound() {
    if (!driftClip) return;
    const engine::Vector3 velocity = rb ? rb->velocity() : engine::kVector3Zero;
    const float slip = std::abs(transform().InverseTransformDirection(velocity).x);
    const float speed = vehicle->GetSpeed();
    if (screeching) {
        screeching = slip > kSlipOff && speed > kScreechHoldSpeed;
    } else {
        const bool braked = vehicle->IsBraking() && speed > kDriftSpeed && slip > kDriftSideways;
        const bool cornering = speed > kCornerSpeed && slip > kCornerSlipOn;
        screeching = braked || cornering;
    }
    DriveLoop(driftSource.get(), driftClip, screeching, 0.8f);
}

// The impact is the vertical speed of the frame before touch-down, which contact has not yet taken away.
void AdvancedVehicleSoundSystem::HandleLandingSound() {
    if (!landingClip) return;
    const bool grounded = vehicle->IsGrounded();
    const float vy = rb ? rb->velocity().y : 0.0f;
    if (landingQuiet > 0.0f) landingQuiet -= engine().time().deltaTime;
    if (grounded && !wasGrounded && landingQuiet <= 0.0f) {
        const float impact = std::abs(lastYVelocity);
        if (impact > kLandingImpact) PlayOnce(landingClip, std::clamp(impact / 10.0f, 0.5f, 1.5f));
    }
    wasGrounded = grounded;
    lastYVelocity = vy;
}

// ---- collisions ----

// Does not look at the engine: a parked vehicle that may sound is heard when something hits it. The contacts
// of one crash arrive together; the first within kImpactGapSeconds is heard.
void AdvancedVehicleSoundSystem::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsAllowed() || !collisionClip) return;
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) return;
    const float v = glm::length(collision.relativeVelocity);
    if (v <= kCollisionImpact) return;
    const float now = engine().time().time;
    if (lastImpactTime >= 0.0f && now - lastImpactTime < kImpactGapSeconds) return;
    lastImpactTime = now;
    PlayOnce(collisionClip, std::min(v / 10.0f, 1.5f));
}

// ---- engine and horn ----

// An inert system (no controller at set-up) ignores every call.
// The loop starts silent at the rules' idle pitch; UpdateEngineSound fades it in as the start clip's crank
// ends (at once without a start clip).
void AdvancedVehicleSoundSystem::StartEngine() {
    if (!vehicle || !engineClip || !engineSource) return;
    if (engineRunning && engineSource->isPlaying()) return;
    engineRunning = true;
    PlayOnce(engineStartClip, kStartStopScale);
    crankSeconds = engineStartClip ? std::max(0.0f, engineStartClip->length() - kCrankOverlapSeconds) : 0.0f;
    landingQuiet = kEntryDropSeconds;
    const float input = vehicle->GetAccelerationInput();
    heardPitch = gearPitchCurve.Evaluate(vehicle->GetSpeed() / 100.0f) + input * kThrottlePitch;
    heardVolume = 0.0f;
    gearDip = 1.0f;
    gearDipHeld = false;
    ApplyEngineNote();
    engineSource->clip = engineClip;
    engineSource->Stop();
    engineSource->Play();
}

void AdvancedVehicleSoundSystem::StopEngine() {
    if (!vehicle) return;
    if (engineRunning) PlayOnce(engineStopClip, kStartStopScale);
    engineRunning = false;
    for (engine::AudioSource* source :
         {engineSource.get(), brakeSource.get(), driftSource.get(), reverseSource.get()}) {
        if (source) source->Stop();
    }
}

void AdvancedVehicleSoundSystem::PlayHorn() {
    if (vehicle && IsAllowed()) PlayOnce(hornClip, kHornScale);
}

void AdvancedVehicleSoundSystem::PlayDoor(bool opening) {
    if (vehicle && IsAllowed()) PlayOnce(opening ? doorOpenClip : doorCloseClip, 1.0f);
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
        .Field("doorOpenClip", &S::doorOpenClip)
        .Field("doorCloseClip", &S::doorCloseClip)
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
