// The tow rod's attach manager, on the rod's root (which carries the rod's rigid body): it shows the attach and
// detach controls to the player driving a vehicle, joins each free end whose hook sits in a hitch point of the
// driven vehicle, and lets only the vehicle that joined an end release it again.
#pragma once

#include "driving/ITowRodManager.h"
#include "implements/TowingHookDetector.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"

#include <map>
#include <optional>
#include <string>

namespace game {

class TowingRodAttachManager final : public engine::Behaviour, public ITowRodManager {
public:
    ENGINE_COMPONENT(TowingRodAttachManager, engine::Behaviour)

    // Side keys, also the side words of the log lines.
    static constexpr const char* kFront = "Front";
    static constexpr const char* kRear = "Rear";

    engine::Ref<engine::Transform> frontHook;  // the rod's front hook point
    engine::Ref<engine::Transform> rearHook;   // the rod's rear hook point
    engine::Ref<TowingHookDetector> frontHookDetector;
    engine::Ref<TowingHookDetector> rearHookDetector;
    engine::Ref<engine::GameObject> attachButtonUI;  // shown and hidden here
    engine::Ref<engine::GameObject> detachButtonUI;
    // Present exactly while that end is joined to a vehicle.
    engine::Ref<engine::ConfigurableJoint> frontJoint;
    engine::Ref<engine::ConfigurableJoint> rearJoint;
    // Side key to the root object of the vehicle that joined that end (missing when it was not found).
    std::map<std::string, engine::Ref<engine::Transform>> attachedTractors;
    // Scene-object name of the vehicle the player is in; empty on foot.
    std::string currentTractorInside;

    void OnPlayerEnteredVehicle(const std::string& tractorName) override;
    void OnPlayerExitedVehicle() override;
    // The actions of the attach and detach controls.
    void OnAttachButtonPressed();
    void OnDetachButtonPressed();

    bool IsFrontAttached() const { return static_cast<bool>(frontJoint); }
    bool IsRearAttached() const { return static_cast<bool>(rearJoint); }
    // Name of the vehicle stored for the side, or none.
    std::optional<std::string> GetAttachedTractorName(const std::string& side) const;
    // The hook sits in a hitch point of the vehicle the player drives (the hitch point's topmost object
    // carries that vehicle's name).
    bool IsHookInCorrectZone(const TowingHookDetector* detector) const;
    // Joins `side`: moves the rod without turning it so the hook lands on the hitch point, then locks the hook
    // to the vehicle's body there. `jointRef` is the side's joint slot.
    void TryAttach(const std::string& side, engine::Transform* hook, engine::Transform* targetPoint,
                   engine::Ref<engine::ConfigurableJoint>& jointRef);
    // Removes the side's joint and its vehicle; nothing when the slot is empty.
    void TryDetach(const std::string& side, engine::Ref<engine::ConfigurableJoint>& jointRef);
    void SetAttachUI(bool show);
    void SetDetachUI(bool show);
    // An active scene object of that name, or none.
    engine::Transform* GetTractorTransform(const std::string& tractorName) const;

    static void Reflect(engine::TypeBuilder<TowingRodAttachManager>& type);

protected:
    // Control visibility.
    void Update() override;

private:
    bool MayAttach(const engine::Ref<engine::ConfigurableJoint>& joint, const TowingHookDetector* detector) const;
    bool MayDetach(const std::string& side, const engine::Ref<engine::ConfigurableJoint>& joint) const;
    // Invocable from the scene (a string argument) and the same as OnPlayerEnteredVehicle.
    void EnteredVehicleByName(const std::string& tractorName) { OnPlayerEnteredVehicle(tractorName); }
};

}  // namespace game
