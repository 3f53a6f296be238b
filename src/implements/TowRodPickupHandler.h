// Carrying the tow rod on foot: near a lying rod the pick-up control shows; picked up, the rod turns kinematic
// and trails the carry point, its height held between two markers; dropped, physics has it again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class TowRodPickupHandler final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TowRodPickupHandler, engine::Behaviour)

    // How fast the held rod closes on the carry point: the fraction frame time × this per frame (1/s).
    static constexpr float kFollowRate = 10.0f;

    engine::Ref<engine::Transform> pickupTarget;       // carry point the held rod follows
    engine::Ref<engine::GameObject> pickupButtonUI;    // the pick-up control
    engine::Ref<engine::GameObject> dropButtonUI;      // the drop control
    engine::Ref<engine::Collider> triggerZone;         // the rod's proximity trigger volume; optional
    engine::Ref<engine::Transform> minHeightPosition;  // its world height is the lowest carry height
    engine::Ref<engine::Transform> maxHeightPosition;  // its world height is the highest carry height
    bool isHeld = false;                               // the player carries the rod
    bool isPlayerNearby = false;                       // the player is inside the proximity volume
    engine::Ref<engine::Rigidbody> rb;                 // the rod's rigid body (same object)

    // Called by the proximity volume (TowRodTriggerZone).
    void PlayerEnteredTrigger();
    void PlayerExitedTrigger();
    // The actions of the two controls.
    void OnPickupButtonPressed();
    void OnDropButtonPressed();
    void ShowPickupButton();
    void ShowDropButton();
    void HideAllButtons();
    // An end of the rod is joined to a vehicle: it cannot be picked up then.
    bool IsHooked() const;

    static void Reflect(engine::TypeBuilder<TowRodPickupHandler>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void FollowCarryPoint(float dt);
    void SetPhysicsDriven(bool physicsDriven);
};

}  // namespace game
