// Carrying the tow rod: the two controls, the kinematic switch and the smoothed follow of the carry point.
#include "implements/TowRodPickupHandler.h"

#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>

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
    rod.SetPositionAndRotation(engine::math::Lerp(rod.position(), goal, t),
                               engine::math::Slerp(rod.rotation(), pickupTarget->rotation(), t));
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
        .Method("PlayerEnteredTrigger", &H::PlayerEnteredTrigger)
        .Method("PlayerExitedTrigger", &H::PlayerExitedTrigger)
        .Method("OnPickupButtonPressed", &H::OnPickupButtonPressed)
        .Method("OnDropButtonPressed", &H::OnDropButtonPressed);
}

ENGINE_REGISTER_AS(TowRodPickupHandler, "TowRodPickupHandler")

}  // namespace game
