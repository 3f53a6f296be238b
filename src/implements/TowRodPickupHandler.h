// Carrying the tow rod on foot: near a lying rod the pick-up control shows; picked up, the rod turns kinematic
// and trails the carry point (at the player's side, pointing the way they walk), its height held between two
// markers and its front kept short of what stands ahead (a body, a tyre); dropped, it is laid at the put-down
// point and physics has it again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace engine {
class WheelCollider;
}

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
    // Where, and turned which way, the rod is laid when put down; without one it drops from where it is held.
    engine::Ref<engine::Transform> putDownPoint;
    // Metres from the rod's middle to the tip of either hook, along its length (local z).
    float halfLength = 1.55f;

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
    // How far the held rod must slide back along its length, from `middle` facing `forward`, so that its front
    // stands short of the first body or tyre ahead, metres (0 when the way is clear).
    float BlockedAhead(const engine::Vector3& middle, const engine::Vector3& forward);
    void LayAtPutDownPoint();

    std::vector<engine::WheelCollider*> wheels_;  // kept between frames: the look-up allocates nothing
    void SetPhysicsDriven(bool physicsDriven);
};

}  // namespace game
