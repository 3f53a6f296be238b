// Carrying the tow rod: the two controls, the kinematic switch and the smoothed follow of the carry point.
#include "implements/TowRodPickupHandler.h"

#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void TowRodPickupHandler::Start() {
    if (!rb) rb = gameObject().GetComponent<engine::Rigidbody>();
    transform().SetParent(nullptr, true);
    SetPhysicsDriven(true);
    isHeld = false;
    isPlayerNearby = false;
    HideAllButtons();
    if (triggerZone) triggerZone->SetEnabled(true);
}

void TowRodPickupHandler::SetPhysicsDriven(bool physicsDriven) {
    if (!rb) return;
    rb->useGravity = physicsDriven;
    rb->isKinematic = !physicsDriven;
}

bool TowRodPickupHandler::IsHooked() const {
    for (const engine::ConfigurableJoint* joint : gameObject().GetComponents<engine::ConfigurableJoint>()) {
        if (joint->connectedBody) return true;
    }
    return false;
}

void TowRodPickupHandler::PlayerEnteredTrigger() {
    if (isHeld) return;
    isPlayerNearby = true;
    // A rod joined to a vehicle stays where it is: carrying it would drag the vehicle along by hand.
    if (IsHooked()) return;
    ShowPickupButton();
}

void TowRodPickupHandler::PlayerExitedTrigger() {
    if (isHeld) return;
    isPlayerNearby = false;
    HideAllButtons();
}

void TowRodPickupHandler::OnPickupButtonPressed() {
    if (!isPlayerNearby || isHeld || IsHooked()) return;
    isHeld = true;
    SetPhysicsDriven(false);
    ShowDropButton();
}

void TowRodPickupHandler::OnDropButtonPressed() {
    if (!isHeld) return;
    isHeld = false;
    LayAtPutDownPoint();
    SetPhysicsDriven(true);
    // isPlayerNearby keeps its value: the pick-up control comes back only on the next walk into the volume.
    HideAllButtons();
}

void TowRodPickupHandler::Update() {
    if (!isHeld || !pickupTarget) return;
    // The carrier got into a vehicle (the carry point went inactive with the player): the rod is put down.
    if (!pickupTarget->gameObject().activeInHierarchy()) {
        OnDropButtonPressed();
        return;
    }
    FollowCarryPoint(engine().time().deltaTime);
}

void TowRodPickupHandler::FollowCarryPoint(float dt) {
    const float t = engine::math::Clamp01(dt * kFollowRate);
    engine::Vector3 goal = pickupTarget->position();
    if (minHeightPosition && maxHeightPosition) {
        const float low = minHeightPosition->position().y;
        const float high = maxHeightPosition->position().y;
        goal.y = std::clamp(goal.y, std::min(low, high), std::max(low, high));
    }
    engine::Transform& rod = transform();
    const engine::Quaternion turned = engine::math::Slerp(rod.rotation(), pickupTarget->rotation(), t);
    const engine::Vector3 forward = engine::math::Rotate(turned, engine::kVector3Forward);
    goal -= forward * BlockedAhead(goal, forward);
    rod.SetPositionAndRotation(engine::math::Lerp(rod.position(), goal, t), turned);
}

// The rod's length from its back tip forward: the first solid the ray meets (the rod itself, the player and
// trigger volumes passed over), and each wheel as a ball of its radius (tyres are not solids the ray could meet).
float TowRodPickupHandler::BlockedAhead(const engine::Vector3& middle, const engine::Vector3& forward) {
    constexpr float kClearance = 0.15f;  // metres kept between the hook and what it would touch
    const engine::Vector3 back = middle - forward * halfLength;
    const float length = 2.0f * halfLength + kClearance;
    float free = length;
    if (auto* physics = Facility<engine::PhysicsWorld>(); physics && rb) {
        engine::RaycastHit hit;
        engine::Vector3 from = back;
        float travelled = 0.0f;
        for (int tries = 0; tries < 4 && physics->Raycast(*rb, from, forward, hit, length - travelled); ++tries) {
            if (!dynamic_cast<const engine::CharacterController*>(hit.collider)) {
                free = travelled + hit.distance;
                break;
            }
            travelled += hit.distance + 0.01f;
            from = hit.point + forward * 0.01f;
        }
    }
    engine().FindObjectsOfType(wheels_);
    for (const engine::WheelCollider* wheel : wheels_) {
        engine::Vector3 centre;
        engine::Quaternion spin;
        wheel->GetWorldPose(centre, spin);
        // Where the line of the rod passes the wheel's middle, and how near.
        const float along = glm::dot(centre - back, forward);
        const float aside = glm::length(centre - back - forward * along);
        if (along < 0.0f || aside >= wheel->radius) continue;
        free = std::min(free, along - std::sqrt(wheel->radius * wheel->radius - aside * aside));
    }
    return std::max(0.0f, length - std::max(free, 0.0f));
}

// Laid where the player puts it (on the ground in front of them, across the way), unless the put-down point went
// with the player into a vehicle: then it drops from where it was held.
void TowRodPickupHandler::LayAtPutDownPoint() {
    if (!putDownPoint || !putDownPoint->gameObject().activeInHierarchy()) return;
    transform().SetPositionAndRotation(putDownPoint->position(), putDownPoint->rotation());
}

void TowRodPickupHandler::ShowPickupButton() {
    if (pickupButtonUI) pickupButtonUI->SetActive(true);
    if (dropButtonUI) dropButtonUI->SetActive(false);
}

void TowRodPickupHandler::ShowDropButton() {
    if (pickupButtonUI) pickupButtonUI->SetActive(false);
    if (dropButtonUI) dropButtonUI->SetActive(true);
}

void TowRodPickupHandler::HideAllButtons() {
    if (pickupButtonUI) pickupButtonUI->SetActive(false);
    if (dropButtonUI) dropButtonUI->SetActive(false);
}

void TowRodPickupHandler::Reflect(engine::TypeBuilder<TowRodPickupHandler>& type) {
    using H = TowRodPickupHandler;
    type.Field("pickupTarget", &H::pickupTarget)
        .Field("pickupButtonUI", &H::pickupButtonUI)
        .Field("dropButtonUI", &H::dropButtonUI)
        .Field("triggerZone", &H::triggerZone)
        .Field("minHeightPosition", &H::minHeightPosition)
        .Field("maxHeightPosition", &H::maxHeightPosition)
        .Field("isHeld", &H::isHeld)
        .Field("isPlayerNearby", &H::isPlayerNearby)
        .Field("rb", &H::rb)
        .Field("putDownPoint", &H::putDownPoint)
        .Field("halfLength", &H::halfLength)
        .Method("PlayerEnteredTrigger", &H::PlayerEnteredTrigger)
        .Method("PlayerExitedTrigger", &H::PlayerExitedTrigger)
        .Method("OnPickupButtonPressed", &H::OnPickupButtonPressed)
        .Method("OnDropButtonPressed", &H::OnDropButtonPressed);
}

ENGINE_REGISTER_AS(TowRodPickupHandler, "TowRodPickupHandler")

}  // namespace game
