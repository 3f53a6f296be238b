// A headless world for the vehicle sound tests: an audio system on the headless clock, the roster, and
// vehicles whose drive contract reads back whatever the test sets (speed, throttle, gear, brake, reverse,
// ground contact) on a gravity-free body, each with a sound system holding short tone clips.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/VehicleManager.h"
#include "sound/AdvancedVehicleSoundSystem.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game::testing {

// The drive contract as a test sets it.
class ScriptedVehicle final : public engine::Behaviour, public IVehicleController {
public:
    ENGINE_COMPONENT(ScriptedVehicle, engine::Behaviour)

    float speed = 0.0f;  // km/h
    float input = 0.0f;
    int gear = 1;
    bool braking = false;
    bool reversing = false;
    bool grounded = true;
    bool engineOn = false;
    bool ai = false;

    void Move(float) override {}
    void Steer(float) override {}
    void Brake(bool) override {}
    void StartEngine() override { engineOn = true; }
    void StopEngine() override { engineOn = false; }
    bool IsEngineRunning() const override { return engineOn; }
    float GetSpeed() const override { return speed; }
    float GetCurrentSpeed() const override { return speed; }
    float GetRPM() const override { return 0.0f; }
    float GetEngineRPM() const override { return 0.0f; }
    float GetIdleRPM() const override { return 800.0f; }
    float GetMaxRPM() const override { return 3000.0f; }
    bool IsGrounded() const override { return grounded; }
    bool IsAirborne() const override { return !grounded; }
    bool IsBraking() const override { return braking; }
    bool IsAccelerating() const override { return input > 0.1f; }
    bool IsReversing() const override { return reversing; }
    float GetAccelerationInput() const override { return input; }
    int GetCurrentGear() const override { return gear; }
    bool IsAIControlled() const override { return ai; }
    void SetAIControl(bool isAI) override { ai = isAI; }
    void ToggleDriveMode() override {}
    bool Is4WD() const override { return false; }
};

inline engine::AudioClipPtr Tone(const std::string& name, float seconds = 1.0f) {
    std::vector<float> samples(static_cast<size_t>(seconds * 48000.0f));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    return std::make_shared<engine::AudioClip>(name, 48000, 1, std::move(samples));
}

struct SoundVehicle {
    engine::GameObject* root = nullptr;
    ScriptedVehicle* drive = nullptr;
    engine::Rigidbody* body = nullptr;
    AdvancedVehicleSoundSystem* sound = nullptr;
};

struct SoundRig {
    SoundRig() {
        engine::log::SetConsoleEnabled(false);
        world.time().maximumDeltaTime = 1.0f;
        engine::AudioSettings settings;
        settings.backend = engine::AudioBackendKind::Headless;
        audio = &world.AddSubsystem<engine::AudioSystem>(settings);
        world.AddSubsystem<engine::PhysicsWorld>();
        roster = &world.CreateObject("VehicleManager").AddComponent<VehicleManager>();
    }
    ~SoundRig() { engine::log::SetConsoleEnabled(true); }

    // A vehicle whose sound system wakes with its fields set, as a scene load does; every clip is given
    // unless `withClips` is false.
    SoundVehicle Vehicle(const std::string& name, bool withClips = true) {
        SoundVehicle v;
        v.root = &world.CreateObject(name);
        v.root->SetActive(false);
        v.body = &v.root->AddComponent<engine::Rigidbody>();
        v.body->useGravity = false;
        v.drive = &v.root->AddComponent<ScriptedVehicle>();
        v.sound = &v.root->AddComponent<AdvancedVehicleSoundSystem>();
        v.sound->vehicleControllerReference = v.drive;
        if (withClips) {
            v.sound->engineClip = Tone("engine");
            v.sound->engineStartClip = Tone("start", 0.5f);
            v.sound->engineStopClip = Tone("stop", 0.5f);
            v.sound->hornClip = Tone("horn", 0.5f);
            v.sound->brakeClip = Tone("brake");
            v.sound->collisionClip = Tone("crash", 0.5f);
            v.sound->reverseBeepClip = Tone("beep");
            v.sound->driftClip = Tone("drift");
            v.sound->landingClip = Tone("landing", 0.5f);
        }
        v.root->SetActive(true);
        return v;
    }

    void Frame(float dt = 1.0f / 60.0f) { world.Frame(dt); }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) world.Frame(dt);
    }

    engine::Engine world;
    engine::AudioSystem* audio = nullptr;
    VehicleManager* roster = nullptr;
};

// The clip names and volume scales of the one-shots playing on a source now.
inline std::vector<std::pair<std::string, float>> OneShots(const engine::AudioSource* source) {
    std::vector<std::pair<std::string, float>> shots;
    if (!source) return shots;
    for (const auto& shot : source->state().oneShots) shots.emplace_back(shot.clip->name(), shot.volumeScale);
    return shots;
}

}  // namespace game::testing
