// The safety net under the world: anything that still falls below it (a vehicle pushed through a wall, the
// player walking off an edge a wall missed) is brought back to where it first stood, at rest.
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

class FallRecovery final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FallRecovery, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<FallRecovery>& type);

    // World height below which an object counts as fallen out of the world, metres.
    float floorHeight = -30.0f;
    // How high above its first pose a fallen object is put back, metres (so it drops onto what it stood on).
    float returnLift = 0.5f;
    // Game seconds between two looks at every body and character mover.
    float checkInterval = 0.25f;

    // Looks at every rigid body and character mover now: remembers the pose of each one not seen before, and
    // brings back each one below the floor. The frame step calls it every checkInterval.
    void CheckNow();

protected:
    void Start() override { CheckNow(); }  // homes are the poses of the first frame
    void Update() override;

private:
    struct Home {
        engine::Ref<engine::GameObject> object;  // reads as missing once the object is gone
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Watch(engine::GameObject& object);
    void BringBack(engine::GameObject& object, const Home& home);

    std::unordered_map<const engine::GameObject*, Home> homes_;
    float sinceCheck_ = 0.0f;
    // What a check finds, kept between checks so that a check allocates nothing.
    std::vector<engine::Rigidbody*> bodies_;
    std::vector<engine::CharacterController*> movers_;
};

}  // namespace game
