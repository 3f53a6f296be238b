// The one recovery of whatever falls through the world. A vehicle (an object with a drive controller) that
// sinks below a few metres is put back at once where it fell, on the ground there, at rest; anything else that
// still falls below the world's floor (a cart pushed through a wall, the player walking off an edge a wall
// missed) is brought back to where it first stood, at rest.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine {
class CharacterController;
class Rigidbody;
}  // namespace engine

namespace game {

class IVehicleController;

class FallRecovery final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FallRecovery, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<FallRecovery>& type);

    // Height below which a vehicle counts as fallen through the ground, metres. It is put back in the same late
    // frame step, keeping its x and z, 1 m above the ground there (at least at 1 m), with no velocity.
    float vehicleFloorHeight = -5.0f;
    // World height below which anything else counts as fallen out of the world, metres.
    float floorHeight = -30.0f;
    // How high above its first pose a fallen object is put back, metres (so it drops onto what it stood on).
    float returnLift = 0.5f;
    // Game seconds between two looks at every body and character mover.
    float checkInterval = 0.25f;

    // Looks at every rigid body and character mover now: remembers the pose of each one not seen before, and
    // brings back each one below the floor. The frame step calls it every checkInterval.
    void CheckNow();

    // Puts every vehicle below vehicleFloorHeight back on the ground where it fell. The late frame step calls it.
    void RecoverVehicles();

protected:
    void Start() override { CheckNow(); }  // homes are the poses of the first frame
    void Update() override;
    // After this frame's physics, so that a vehicle never shows below the world.
    void LateUpdate() override { RecoverVehicles(); }

private:
    struct Home {
        engine::Ref<engine::GameObject> object;  // reads as missing once the object is gone
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Watch(engine::GameObject& object);
    void BringBack(engine::GameObject& object, const Home& home);
    // 1 m above the highest terrain at the point's x and z, and at least 1 m, metres.
    float SurfaceHeight(const engine::Vector3& position) const;

    std::unordered_map<const engine::GameObject*, Home> homes_;
    float sinceCheck_ = 0.0f;
    // What a check finds, kept between checks so that a check allocates nothing.
    std::vector<engine::Rigidbody*> bodies_;
    std::vector<engine::CharacterController*> movers_;
    std::vector<IVehicleController*> vehicles_;
};

}  // namespace game
