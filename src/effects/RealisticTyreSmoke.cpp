// Per wheel and frame: read the contact, decide whether the tyre smokes, and keep one emitter per wheel that
// is made for the surface under it when smoke starts and kept until it has died out.
#include "effects/RealisticTyreSmoke.h"

#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/render/Renderer.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

using engine::ParticleSystem;
using engine::ParticleSystemStopBehavior;

// Turns each wheel's contact and spin, together with the body's speed, into smoke on or off, for
// rear and front wheels alike. HandleWheel tests the two smoke conditions and then starts, stops
// or replaces the emitter held in the wheel's currentSmoke, the one thing carried from frame to
// frame. A template is chosen only at a replacement, by terrain layer or by material name, so a
// living emitter keeps its kind when the wheel rolls onto other ground.
void WheelSmokeData::Reflect(engine::TypeBuilder<WheelSmokeData>& type) {
    type.Field("wheelCollider", &WheelSmokeData::wheelCollider)
        .Field("raycastOrigin", &WheelSmokeData::raycastOrigin)
        .Field("currentSmoke", &WheelSmokeData::currentSmoke);
}

void RealisticTyreSmoke::Reflect(engine::TypeBuilder<RealisticTyreSmoke>& type) {
    type.Field("rearWheels", &RealisticTyreSmoke::rearWheels)
        .Field("frontWheels", &RealisticTyreSmoke::frontWheels)
        .Field("asphaltSmokePrefab", &RealisticTyreSmoke::asphaltSmokePrefab)
        .Template<engine::ParticleSystem>()
        .Field("dirtSmokePrefab", &RealisticTyreSmoke::dirtSmokePrefab)
        .Template<engine::ParticleSystem>()
        .Field("grassSmokePrefab", &RealisticTyreSmoke::grassSmokePrefab)
        .Template<engine::ParticleSystem>()
        .Field("slipThreshold", &RealisticTyreSmoke::slipThreshold)
        .Field("terrain", &RealisticTyreSmoke::terrain)
        .Field("asphaltMaterials", &RealisticTyreSmoke::asphaltMaterials)
        .Field("vehicleRigidbody", &RealisticTyreSmoke::vehicleRigidbody);
}

ENGINE_REGISTER_AS(RealisticTyreSmoke, "RealisticTyreSmoke")

void RealisticTyreSmoke::Update() {
    HandleWheelSmoke(rearWheels);
    HandleWheelSmoke(frontWheels);
}

void RealisticTyreSmoke::HandleWheelSmoke(std::vector<WheelSmokeData>& wheels) {
    // Without a body the speed is 0, which is below kMinimumSpeed, so both conditions fail. The
    // length covers the whole velocity, so vertical motion counts too.
    const float speed = vehicleRigidbody ? glm::length(vehicleRigidbody->velocity()) : 0.0f;
    for (WheelSmokeData& wheel : wheels) HandleWheel(wheel, speed);
}

// A dead emitter is replaced only once the wheel smokes again, not on every frame it merely rolls: the new one
// is made for the surface under the wheel when the smoke starts, as it would be if replaced at once, without
// making and destroying an idle emitter every other frame.
void RealisticTyreSmoke::HandleWheel(WheelSmokeData& wheel, float speed) {
    if (!wheel.wheelCollider) return;
    engine::WheelHit contact;
    const bool grounded = wheel.wheelCollider->GetGroundHit(contact);
    const bool spinningInAir = IsSpinningInAir(grounded, wheel.wheelCollider->rpm(), speed);
    const bool slipping = IsSlipping(grounded, contact.forwardSlip, contact.sidewaysSlip, speed, slipThreshold);
    const bool smokes = slipping || spinningInAir;

    ParticleSystem* emitter = wheel.currentSmoke.get();
    // Without a collider there is no surface to choose a template from, so such a wheel takes the
    // last branch, which only lets a running emitter fade out.
    if ((grounded || spinningInAir) && contact.collider) {
        // IsAlive is asked here, not isPlaying: an emitter that has stopped but still has puffs in
        // the air is resumed below, since replacing it would destroy them.
        if ((!emitter || !emitter->IsAlive()) && smokes) {
            ReplaceEmitter(wheel, ChooseTemplate(contact), contact);
            emitter = wheel.currentSmoke.get();
        }
        // Empty while the wheel has not smoked yet, or when the chosen template is not set.
        if (!emitter) return;
        if (smokes) {
            if (!emitter->isPlaying()) emitter->Play();
        } else if (emitter->isPlaying()) {
            emitter->Stop(ParticleSystemStopBehavior::StopEmitting);
        }
    } else if (emitter && emitter->isPlaying()) {
        emitter->Stop(ParticleSystemStopBehavior::StopEmitting);
    }
}

bool RealisticTyreSmoke::IsSlipping(bool grounded, float forwardSlip, float sidewaysSlip, float speed,
                                    float slipThreshold) {
    // The slips add up by size: 0.15 sideways and -0.15 forward give 0.30, above the default
    // threshold of 0.25, though neither reaches it alone.
    const float slip = grounded ? std::abs(sidewaysSlip) + std::abs(forwardSlip) : 0.0f;
    return slip > slipThreshold && speed >= kMinimumSpeed;
}

bool RealisticTyreSmoke::IsSpinningInAir(bool grounded, float rpm, float speed) {
    // Either direction of spin counts. Exactly 200 rpm is not enough, while a speed of exactly 0.5
    // m/s is.
    return !grounded && std::abs(rpm) > kAirSpinRpm && speed >= kMinimumSpeed;
}

engine::GameObject* RealisticTyreSmoke::ChooseTemplate(const engine::WheelHit& contact) const {
    // The contact must have a collider, which HandleWheel checks before it asks for a replacement.
    if (contact.collider->gameObject().GetComponent<engine::Terrain>()) {
        return GetSmokePrefab(GetTerrainTextureIndex(contact.point));
    }
    return GetSmokePrefabByMaterial(contact.collider);
}

void RealisticTyreSmoke::ReplaceEmitter(WheelSmokeData& wheel, engine::GameObject* smokeTemplate,
                                        const engine::WheelHit& contact) {
    // Leaves before anything is destroyed, so without a template the wheel keeps the emitter it
    // had.
    if (!smokeTemplate) return;
    if (ParticleSystem* old = wheel.currentSmoke.get()) engine().Destroy(old->gameObject());
    wheel.currentSmoke.Reset();
    const engine::Quaternion pose = engine::math::LookRotation(contact.forwardDir, contact.normal);
    engine::GameObject& smoke = engine().Instantiate(*smokeTemplate, contact.point, pose, wheel.raycastOrigin.get());
    wheel.currentSmoke.Reset(smoke.GetComponent<ParticleSystem>());
    if (ParticleSystem* emitter = wheel.currentSmoke.get()) emitter->Play();
}

int RealisticTyreSmoke::GetTerrainTextureIndex(const engine::Vector3& worldPos) const {
    if (!terrain) return 0;
    int column = 0;
    int row = 0;
    terrain->CellAt(worldPos, column, row);
    int best = 0;
    // Starting at 0 with a strict comparison settles ties: weights 0.2, 0.4, 0.4 give layer 1, and
    // a cell of zeros stays at layer 0.
    float bestWeight = 0.0f;
    for (int layer = 0; layer < terrain->alphamapLayers(); ++layer) {
        const float weight = terrain->GetWeight(column, row, layer);
        if (weight > bestWeight) {
            bestWeight = weight;
            best = layer;
        }
    }
    return best;
}

engine::GameObject* RealisticTyreSmoke::GetSmokePrefab(int index) const {
    switch (index) {
        case kDirtLayer:
            return dirtSmokePrefab.get();
        case kGrassLayer:
            return grassSmokePrefab.get();
        default:
            return asphaltSmokePrefab.get();
    }
}

engine::GameObject* RealisticTyreSmoke::GetSmokePrefabByMaterial(const engine::Collider* collider) const {
    if (!collider) return dirtSmokePrefab.get();
    const engine::GameObject& ground = collider->gameObject();
    const engine::Renderer* renderer = ground.GetComponent<engine::Renderer>();
    // The collider's object may carry no renderer itself, so one among its children is taken
    // instead.
    if (!renderer) renderer = ground.GetComponentInChildren<engine::Renderer>();
    if (!renderer || !renderer->sharedMaterial()) return dirtSmokePrefab.get();
    const std::string& name = renderer->sharedMaterial()->name;
    for (const engine::MaterialPtr& asphalt : asphaltMaterials) {
        // The ground's name has to contain the entry's name, not the reverse: an entry "Road"
        // accepts "Road_Wet", but an entry "Road_Wet" does not accept "Road". Case matters.
        if (asphalt && name.find(asphalt->name) != std::string::npos) return asphaltSmokePrefab.get();
    }
    return dirtSmokePrefab.get();
}

}  // namespace game
