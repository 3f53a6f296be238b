// The exhaust emitters are made once at the first frame; from then on only their switches and start values change.
#include "effects/ExhaustSmokeController.h"

#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/math/Vectors.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::ParticleSystem;
using engine::ParticleSystemStopBehavior;

void ExhaustPoint::Reflect(engine::TypeBuilder<ExhaustPoint>& type) {
    type.Field("exhaustTransform", &ExhaustPoint::exhaustTransform)
        .Field("exhaustParticle", &ExhaustPoint::exhaustParticle);
}

void ExhaustSmokeController::Reflect(engine::TypeBuilder<ExhaustSmokeController>& type) {
    type.Field("exhaustPoints", &ExhaustSmokeController::exhaustPoints)
        .Field("exhaustPrefab", &ExhaustSmokeController::exhaustPrefab)
        .Template<ParticleSystem>()
        .Field("engineOn", &ExhaustSmokeController::engineOn)
        .Field("throttleThreshold", &ExhaustSmokeController::throttleThreshold)
        .Method("UpdateEmissionState", &ExhaustSmokeController::UpdateEmissionState)
        .Method("EmitColdStartBurst", &ExhaustSmokeController::EmitColdStartBurst);
}

ENGINE_REGISTER_AS(ExhaustSmokeController, "ExhaustSmokeController")

// Each emitter sits exactly at its outlet with the outlet's orientation, silent and empty until the engine runs.
void ExhaustSmokeController::Start() {
    for (ExhaustPoint& point : exhaustPoints) {
        if (!exhaustPrefab || !point.exhaustTransform) continue;
        engine::GameObject& smoke = engine().Instantiate(*exhaustPrefab, point.exhaustTransform.get());
        smoke.transform().SetLocalPositionAndRotation(engine::kVector3Zero, engine::kQuaternionIdentity);
        smoke.transform().SetLocalScale(engine::kVector3One);
        point.exhaustParticle.Reset(smoke.GetComponent<ParticleSystem>());
        if (ParticleSystem* emitter = point.exhaustParticle.get()) {
            emitter->emissionEnabled = false;
            emitter->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
        }
    }
}

void ExhaustSmokeController::Update() {
    if (!engineOn || exhaustPoints.empty()) return;
    const float throttle = std::min(std::abs(MobileInput::Acceleration.Get()), 1.0f);
    const float speed = InitialSpeed(throttle);
    const float size = InitialSize(throttle);
    const bool active = throttle > throttleThreshold;
    for (ExhaustPoint& point : exhaustPoints) {
        ParticleSystem* emitter = point.exhaustParticle.get();
        if (!emitter) continue;
        emitter->emissionEnabled = active;
        emitter->startSpeed = speed;
        emitter->startSize = size;
        if (active && !emitter->isPlaying()) emitter->Play();
        if (!active && emitter->isPlaying()) emitter->Stop(ParticleSystemStopBehavior::StopEmitting);
    }
}

// Switching off clears every puff still in the air, also those left fading by a released throttle (the emitter
// then no longer plays), so that leaving the vehicle always clears its smoke at once.
void ExhaustSmokeController::UpdateEmissionState() {
    for (ExhaustPoint& point : exhaustPoints) {
        ParticleSystem* emitter = point.exhaustParticle.get();
        if (!emitter) continue;
        emitter->emissionEnabled = engineOn;
        if (engineOn && !emitter->isPlaying()) emitter->Play();
        if (!engineOn && emitter->IsAlive()) emitter->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    }
}

void ExhaustSmokeController::EmitColdStartBurst(int count) {
    if (!engineOn) return;
    for (ExhaustPoint& point : exhaustPoints) {
        if (ParticleSystem* emitter = point.exhaustParticle.get()) emitter->Emit(count);
    }
}

}  // namespace game
