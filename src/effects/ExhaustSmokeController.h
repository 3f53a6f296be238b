// Smoke on a vehicle's exhaust pipes. Getting in switches it on (with a cold-start puff) and getting out off;
// while on, the smoke follows the player's throttle from the global driving input: none at idle, faster and
// larger puffs as the throttle opens, and the last puffs drift away when it closes.
#pragma once

#include "driving/IExhaustSmoke.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace game {

// One exhaust pipe.
struct ExhaustPoint {
    static void Reflect(engine::TypeBuilder<ExhaustPoint>& type);
    // The pipe outlet; the smoke emitter is created as its child, along its forward axis.
    engine::Ref<engine::Transform> exhaustTransform;
    // The emitter made for this pipe at the first frame (run-time; not set by the designer).
    engine::Ref<engine::ParticleSystem> exhaustParticle;
};

class ExhaustSmokeController final : public engine::Behaviour, public IExhaustSmoke {
public:
    ENGINE_COMPONENT(ExhaustSmokeController, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<ExhaustSmokeController>& type);

    std::vector<ExhaustPoint> exhaustPoints;
    // Smoke template; its root carries the particle emitter.
    engine::Ref<engine::GameObject> exhaustPrefab;
    // Smoke is enabled: the player is in the vehicle.
    bool engineOn = false;
    // Throttle (0..1) above which smoke is emitted.
    float throttleThreshold = 0.1f;

    // Puffs at full throttle: initial speed (m/s) and size (m) for a throttle in 0..1.
    static float InitialSpeed(float throttle) { return 0.5f + 2.5f * throttle; }
    static float InitialSize(float throttle) { return 0.2f + 0.3f * throttle; }

    void SetEngineOn(bool on) override { engineOn = on; }
    void UpdateEmissionState() override;
    void EmitColdStartBurst(int count) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
