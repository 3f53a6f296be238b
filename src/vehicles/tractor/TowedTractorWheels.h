// A tractor on tow: while nobody drives it (its controller is switched off) and something holds it by a joint
// ahead of its centre (the tow rod on its front tow point), its wheels act as a towed vehicle's do: the pull
// releases its brakes and steers its front wheels after it, running onto the rod brakes it, and at rest on the
// rod it keeps its brakes on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vectors.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AdvancedTractorController;

class TowedTractorWheels final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TowedTractorWheels, engine::Behaviour)

    // Forward pull at the tow point that releases the brakes of a standing tractor, newtons. Below it a tractor
    // at rest on the rod holds its brakes, so a rod that merely lies taut does not let it roll away.
    float breakAwayPull = 300.0f;
    // Push back along the tractor (it runs onto the rod) from which the overrun brake acts, newtons.
    float overrunPush = 200.0f;
    // Brake torque per newton of push, N·m/N at each wheel, up to the tractor's full brake torque: about the
    // wheels' radius over four, so the tractor takes its own weight off the rod instead of pushing the leader.
    float overrunBrakePerNewton = 0.25f;
    // How fast the front wheels turn after the pull and the read pull follows the joint, 1/s.
    float steerFollowRate = 8.0f;
    float pullSmoothing = 10.0f;

    // Whether a joint held the tractor ahead of its centre in the last physics step.
    bool isOnTow() const { return isOnTow_; }
    // The forward pull at the tow point as last read (negative: pushed back), newtons.
    float towPull() const { return pull_; }

    static void Reflect(engine::TypeBuilder<TowedTractorWheels>& type);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    // Sum of the joint forces that hold the body ahead of its centre of mass, world space; false when none.
    bool ReadTowForce(engine::Vector3& force) const;
    void FollowThePull(const engine::Vector3& localForce, float dt);
    void Brake(float torque);

    engine::Ref<AdvancedTractorController> controller_;
    engine::Ref<engine::Rigidbody> rb_;
    bool isOnTow_ = false;
    float pull_ = 0.0f;
    float steer_ = 0.0f;
};

}  // namespace game
