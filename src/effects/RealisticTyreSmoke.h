// Smoke or dust at a vehicle's tyres while they slip on the ground (or a driven wheel spins fast in the air
// while the vehicle moves). The kind follows the ground under the wheel: on terrain the texture layer that
// dominates at the contact (dirt, grass, asphalt), on other ground the name of its material (asphalt, else
// dirt). It reads the wheel physics and the body directly, every frame, on its own.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Terrain.h"

#include <vector>

namespace game {

// One wheel.
struct WheelSmokeData {
    static void Reflect(engine::TypeBuilder<WheelSmokeData>& type);
    // The wheel whose contact and spin are read.
    engine::Ref<engine::WheelCollider> wheelCollider;
    // Parent under which the wheel's smoke emitter is created.
    engine::Ref<engine::Transform> raycastOrigin;
    // The wheel's present emitter (run-time only). It keeps the surface it was made for until it has emptied.
    engine::Ref<engine::ParticleSystem> currentSmoke;
};

class RealisticTyreSmoke final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RealisticTyreSmoke, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<RealisticTyreSmoke>& type);

    // Layer indices of the terrain's weight map, as the village paints it.
    static constexpr int kDirtLayer = 0;
    static constexpr int kGrassLayer = 1;
    // Below this body speed (m/s) no wheel smokes, however much it slips.
    static constexpr float kMinimumSpeed = 0.5f;
    // Spin (rpm) above which a driven wheel off the ground counts as spinning in the air.
    static constexpr float kAirSpinRpm = 200.0f;

    std::vector<WheelSmokeData> rearWheels;
    std::vector<WheelSmokeData> frontWheels;
    // Templates whose roots carry a particle emitter: asphalt smoke, dirt dust (also the default), grass smoke.
    engine::Ref<engine::GameObject> asphaltSmokePrefab;
    engine::Ref<engine::GameObject> dirtSmokePrefab;
    engine::Ref<engine::GameObject> grassSmokePrefab;
    // Combined slip (|sideways| + |forward|) above which a grounded wheel smokes; 0..1.
    float slipThreshold = 0.25f;
    // The terrain whose texture-weight map is sampled (whichever terrain the wheel touches).
    engine::Ref<engine::Terrain> terrain;
    // Materials that count as asphalt on non-terrain ground, matched as substrings of the ground's material name.
    std::vector<engine::MaterialPtr> asphaltMaterials;
    // The vehicle body; its speed gates the smoke (none without it).
    engine::Ref<engine::Rigidbody> vehicleRigidbody;

    void HandleWheelSmoke(std::vector<WheelSmokeData>& wheels);
    // The two smoke conditions of one wheel, from its contact (slips as the wheel reports them), its spin (rpm)
    // and the body's speed (m/s): slipping on the ground above the threshold, or spinning fast in the air,
    // both only while the body moves at kMinimumSpeed or more.
    static bool IsSlipping(bool grounded, float forwardSlip, float sidewaysSlip, float speed, float slipThreshold);
    static bool IsSpinningInAir(bool grounded, float rpm, float speed);
    // The dominant layer of the terrain's weight map at a world position: the largest weight of that one map
    // cell, the first on a tie, 0 when all are 0, when there are no layers or no terrain.
    int GetTerrainTextureIndex(const engine::Vector3& worldPos) const;
    // 0 dirt, 1 grass, any other asphalt.
    engine::GameObject* GetSmokePrefab(int index) const;
    // Asphalt when the ground's renderer material name contains an asphalt entry's name, else dirt.
    engine::GameObject* GetSmokePrefabByMaterial(const engine::Collider* collider) const;

protected:
    void Update() override;

private:
    void HandleWheel(WheelSmokeData& wheel, float speed);
    engine::GameObject* ChooseTemplate(const engine::WheelHit& contact) const;
    // Destroys the wheel's old emitter and makes a new one of `smokeTemplate` at the contact, forward along the
    // rolling direction and up along the ground normal, under the wheel's origin; then starts it.
    void ReplaceEmitter(WheelSmokeData& wheel, engine::GameObject* smokeTemplate, const engine::WheelHit& contact);
};

}  // namespace game
