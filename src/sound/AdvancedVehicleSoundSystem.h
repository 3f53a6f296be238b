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
    float engineVolume = 2.0f;             // engine loudness factor, 0 to 3
    // Engine pitch against road speed in km/h divided by 100; held at its end values outside its keys.
    engine::AnimationCurve gearPitchCurve = engine::AnimationCurve::Linear(0.0f, 0.9f, 1.0f, 2.2f);
    // Engine source; one is created at set-up when left empty (a designer's source is reconfigured).
    engine::Ref<engine::AudioSource> engineSource;
    // When set the vehicle is always allowed to sound; when cleared only the vehicle the player drives is.
    bool forceStartForAI = true;

    // True when this vehicle may be heard now (see forceStartForAI).
    bool IsAllowed() const;
    // Starts the engine loop from its beginning and plays the start clip (again when already running).
    void StartEngine() override;
    // Stops the engine loop and the condition loops and plays the stop clip; one-shots playing finish.
    void StopEngine() override;
    // Plays the horn once when allowed.
    void PlayHorn();
    // Applies the shared source settings: positional, volume 1, 5 m to 80 m logarithmic, not playing on wake.
    void SetupAudioSource(engine::AudioSource& source, bool loop);
    // A new source on this object, configured by SetupAudioSource.
    engine::AudioSource* CreateSFX(bool loop);

    bool isEngineRunning() const { return engineRunning; }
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
};

}  // namespace game
