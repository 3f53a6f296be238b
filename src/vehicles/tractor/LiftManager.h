// The tractor's rear three-point hitch as seen: a hydraulic cylinder and the lower and top links that rise and
// fall with it, driven from one lift angle by a held input of -1, 0 or +1. Visual only: it moves poses, no forces.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class LiftManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(LiftManager, engine::Behaviour)

    // The lower link arms (x angle follows the lift).
    engine::Ref<engine::Transform> lowerLinks;
    // The top link (x angle follows the lift).
    engine::Ref<engine::Transform> topLinks;
    // The lift cylinder; its angle drives the other two.
    engine::Ref<engine::Transform> hydraulicCylinder;
    // Cylinder speed at full input, degrees per second.
    float rotationSpeed = 5.0f;
    // Cylinder angle with the lift fully down / up, degrees.
    float hydraulicLowerLimit = 0.0f;
    float hydraulicUpperLimit = 36.5f;
    // Lower-link x angle with the lift down / up, degrees.
    float lowerLinksLowerLimit = 0.0f;
    float lowerLinksUpperLimit = 31.0f;
    // Top-link x angle with the lift down / up, degrees.
    float topLinksLowerLimit = 0.0f;
    float topLinksUpperLimit = 35.0f;

    // Held lift input: +1 up, -1 down, 0 hold. It stays until changed, also after the player leaves.
    void SetLiftInput(float value);
    float liftInput() const { return input_; }
    // Present cylinder angle, degrees, within the cylinder limits.
    float hydraulicRotation() const { return hydraulicRotation_; }

    static void Reflect(engine::TypeBuilder<LiftManager>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void ApplyTransformations();

    float hydraulicRotation_ = 0.0f;
    float input_ = 0.0f;
};

}  // namespace game
