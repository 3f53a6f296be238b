// The one sound component of a drivable vehicle: the engine loop (pitch from road speed and throttle, volume
// from throttle), the pitch dip of a gear change, the brake, reverse and drift loops, and the start, stop,
// horn, landing and impact one-shots. It reads the vehicle only through its drive contract, so tractors,
// cars and trucks share it.
#pragma once

#include "driving/IVehicleController.h"
#include "driving/IVehicleSoundSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class AdvancedVehicleSoundSystem final : public engine::Behaviour, public IVehicleSoundSystem {
public:
    ENGINE_COMPONENT(AdvancedVehicleSoundSystem, engine::Behaviour)

    // ---- designer fields ----
    // The vehicle's drive controller (required). Scene files name the object that carries it.
    engine::Ref<IVehicleController> vehicleControllerReference;
    engine::AudioClipPtr engineClip;       // engine loop; without it the engine never starts
    engine::AudioClipPtr engineStartClip;  // one-shot at engine start
    engine::AudioClipPtr engineStopClip;   // one-shot at engine stop
    engine::AudioClipPtr hornClip;
    engine::AudioClipPtr brakeClip;        // brake squeal loop
    engine::AudioClipPtr collisionClip;    // impact one-shot
    engine::AudioClipPtr reverseBeepClip;  // reverse beeper loop
    engine::AudioClipPtr driftClip;        // drift screech loop
    engine::AudioClipPtr landingClip;      // touch-down one-shot
    engine::AudioClipPtr doorOpenClip;     // the latch as the door swings open
    engine::AudioClipPtr doorCloseClip;    // the slam as it shuts
    float engineVolume = 2.0f;             // engine loudness factor, 0 to 3
    // Engine pitch against road speed in km/h divided by 100; held at its end values outside its keys.
    engine::AnimationCurve gearPitchCurve = engine::AnimationCurve::Linear(0.0f, 0.9f, 1.0f, 2.2f);
    // Engine source; one is created at set-up when left empty (a designer's source is reconfigured).
    engine::Ref<engine::AudioSource> engineSource;
    // When set the vehicle is always allowed to sound; when cleared only the vehicle the player drives is.
    bool forceStartForAI = true;

    // True when this vehicle may be heard now (see forceStartForAI).
    bool IsAllowed() const;
    // Starts the engine: the start clip, then the loop fading in as the crank ends. An engine already running
    // goes on as it is: entry, registry and AI switches may all ask in one frame, and one start is heard.
    void StartEngine() override;
    // Stops the engine loop and the condition loops; the stop clip plays only when the engine was running, so
    // parked vehicles that the registry silences make no sound. One-shots playing finish.
    void StopEngine() override;
    // Plays the horn once when allowed.
    void PlayHorn();
    // The door's latch (`opening`) or slam, from the vehicle, when allowed.
    void PlayDoor(bool opening) override;
    // Applies the shared source settings: positional, volume 1, 5 m to 80 m logarithmic, not playing on wake.
    void SetupAudioSource(engine::AudioSource& source, bool loop);
    // A new source on this object, configured by SetupAudioSource.
    engine::AudioSource* CreateSFX(bool loop);

    bool isEngineRunning() const { return engineRunning; }
    // The engine note the rules ask for now (pitch factor, volume); the loop approaches it with a time
    // constant of kNoteSeconds, so a throttle press swells instead of jumping.
    float enginePitchTarget() const { return pitchTarget; }
    float engineVolumeTarget() const { return volumeTarget; }
    // Time constant (s) of the engine note's approach to its target.
    static constexpr float kNoteSeconds = 0.15f;
    // The sources made at set-up (null before it or when it failed); for the interface and tests.
    engine::AudioSource* effectsSource() const { return sfxSource.get(); }
    engine::AudioSource* brakeLoopSource() const { return brakeSource.get(); }
    engine::AudioSource* reverseLoopSource() const { return reverseSource.get(); }
    engine::AudioSource* driftLoopSource() const { return driftSource.get(); }

    static void Reflect(engine::TypeBuilder<AdvancedVehicleSoundSystem>& type);

protected:
    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void UpdateEngineSound();
    void HandleGearChange();
    engine::Sequence GearPitchDrop();
    void HandleBrakeSound();
    void HandleReverseSound();
    void HandleDriftSound();
    void HandleLandingSound();
    // Writes the smoothed note times the gear dip to the engine source.
    void ApplyEngineNote();
    // Deceleration (m/s^2) from the reported speed, smoothed over a few frames.
    void TrackDeceleration(float speed, float dt);
    // One condition loop: starts the clip at `volume` while `condition` holds, stops it when it no longer does.
    static void DriveLoop(engine::AudioSource* source, const engine::AudioClipPtr& clip, bool condition, float volume);
    void PlayOnce(const engine::AudioClipPtr& clip, float volumeScale);

    engine::Ref<IVehicleController> vehicle;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> sfxSource;
    engine::Ref<engine::AudioSource> brakeSource;
    engine::Ref<engine::AudioSource> reverseSource;
    engine::Ref<engine::AudioSource> driftSource;
    bool engineRunning = false;
    bool wasGrounded = true;
    float lastYVelocity = 0.0f;
    int lastGear = 0;
    float gearCooldown = 0.0f;

    // The engine note: targets from the rules, what is heard, the gear dip factor and the start's crank.
    float pitchTarget = 1.0f;
    float volumeTarget = 0.0f;
    float heardPitch = 1.0f;
    float heardVolume = 0.0f;
    float gearDip = 1.0f;          // 0.7 for the dip's length, then easing back to 1
    bool gearDipHeld = false;      // the dip's wait is running
    float crankSeconds = 0.0f;     // game seconds of the start clip left before the idle fades in
    float landingQuiet = 0.0f;     // game seconds in which a touch-down is the entry's own drop, not a landing
    float lastImpactTime = -1.0f;  // game time of the last impact one-shot (one per contact)
    float lastSpeed = -1.0f;       // km/h at the previous frame step; negative before the first
    float deceleration = 0.0f;     // m/s^2, smoothed
    bool squealing = false;        // the brake squeal's hysteresis
    bool screeching = false;       // the drift and cornering screech's hysteresis
};

}  // namespace game
