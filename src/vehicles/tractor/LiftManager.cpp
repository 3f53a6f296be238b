// Hitch lift animation: the cylinder angle moves with the held input and the links follow it proportionally.
#include "vehicles/tractor/LiftManager.h"

#include "driving/PartPose.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

namespace game {

void LiftManager::SetLiftInput(float value) { input_ = value; }

void LiftManager::Start() {
    hydraulicRotation_ = hydraulicLowerLimit;
    ApplyTransformations();
}

void LiftManager::Update() {
    if (input_ != 0.0f) {
        const float dt = engine().time().deltaTime;
        hydraulicRotation_ = engine::math::Clamp(hydraulicRotation_ + rotationSpeed * input_ * dt, hydraulicLowerLimit,
                                                 hydraulicUpperLimit);
    }
    // Applied every frame, moved or not, so poses set elsewhere are brought back in line.
    ApplyTransformations();
}

void LiftManager::ApplyTransformations() {
    if (hydraulicCylinder) {
        // The cylinder turns the negative way about its x axis as the lift rises.
        hydraulicCylinder->SetLocalRotation(engine::math::Euler(-hydraulicRotation_, 0.0f, 0.0f));
    }
    const float span = hydraulicUpperLimit - hydraulicLowerLimit;
    const float t = span == 0.0f ? 0.0f : engine::math::Clamp01((hydraulicRotation_ - hydraulicLowerLimit) / span);
    if (lowerLinks) {
        PartPose::SetLocalXKeepingYZ(*lowerLinks,
                                     lowerLinksLowerLimit + t * (lowerLinksUpperLimit - lowerLinksLowerLimit));
    }
    if (topLinks) {
        PartPose::SetLocalXKeepingYZ(*topLinks, topLinksLowerLimit + t * (topLinksUpperLimit - topLinksLowerLimit));
    }
}

void LiftManager::Reflect(engine::TypeBuilder<LiftManager>& type) {
    type.Field("lowerLinks", &LiftManager::lowerLinks)
        .Field("topLinks", &LiftManager::topLinks)
        .Field("hydraulicCylinder", &LiftManager::hydraulicCylinder)
        .Field("rotationSpeed", &LiftManager::rotationSpeed)
        .Field("hydraulicLowerLimit", &LiftManager::hydraulicLowerLimit)
        .Field("hydraulicUpperLimit", &LiftManager::hydraulicUpperLimit)
        .Field("lowerLinksLowerLimit", &LiftManager::lowerLinksLowerLimit)
        .Field("lowerLinksUpperLimit", &LiftManager::lowerLinksUpperLimit)
        .Field("topLinksLowerLimit", &LiftManager::topLinksLowerLimit)
        .Field("topLinksUpperLimit", &LiftManager::topLinksUpperLimit)
        .Method("SetLiftInput", &LiftManager::SetLiftInput);
}

ENGINE_REGISTER_AS(LiftManager, "LiftManager")

}  // namespace game
