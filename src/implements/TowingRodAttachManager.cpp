// Tow-rod ends: control visibility every frame, and the attach and detach steps behind the two controls.
#include "implements/TowingRodAttachManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// Joins and releases the two ends of a rod with physics joints, on behalf of the vehicle named in
// currentTractorInside. The enter and exit calls set and clear that name; Update combines it with
// the detectors and joint slots to show or hide two controls, and the button handlers repeat the
// tests before acting. Each joined end has a joint slot and an entry in attachedTractors, which
// TryAttach fills and TryDetach empties together, so change them as a pair.
void TowingRodAttachManager::OnPlayerEnteredVehicle(const std::string& tractorName) {
    currentTractorInside = tractorName;
}

void TowingRodAttachManager::OnPlayerExitedVehicle() { currentTractorInside.clear(); }

bool TowingRodAttachManager::IsHookInCorrectZone(const TowingHookDetector* detector) const {
    // The transform is tested as well as the flag, because the hitch point can be destroyed before
    // the detector next refreshes its flag.
    if (!detector || !detector->isInsideAttachPoint || !detector->detectedAttachPoint) return false;
    // Vehicles are matched by the name of their root object, so two vehicles sharing a name would
    // count as the same one.
    return detector->detectedAttachPoint->root().name() == currentTractorInside;
}

bool TowingRodAttachManager::MayAttach(const engine::Ref<engine::ConfigurableJoint>& joint,
                                       const TowingHookDetector* detector) const {
    return !joint && IsHookInCorrectZone(detector);
}

bool TowingRodAttachManager::MayDetach(const std::string& side,
                                       const engine::Ref<engine::ConfigurableJoint>& joint) const {
    // An empty optional compares unequal to every string, so an end whose stored vehicle is gone
    // gives false here.
    return joint && GetAttachedTractorName(side) == currentTractorInside;
}

void TowingRodAttachManager::Update() {
    if (currentTractorInside.empty()) {
        SetAttachUI(false);
        SetDetachUI(false);
        return;
    }
    const bool frontMayAttach = MayAttach(frontJoint, frontHookDetector.get());
    const bool rearMayAttach = MayAttach(rearJoint, rearHookDetector.get());
    // The detach control also wants the hook test: the joined hook still sits in its hitch point.
    const bool frontMayDetach = MayDetach(kFront, frontJoint) && IsHookInCorrectZone(frontHookDetector.get());
    const bool rearMayDetach = MayDetach(kRear, rearJoint) && IsHookInCorrectZone(rearHookDetector.get());
    // One control serves both ends. With the front joined to the driven vehicle and the free rear
    // hook in another of its hitch points, both controls show.
    SetAttachUI(frontMayAttach || rearMayAttach);
    SetDetachUI(frontMayDetach || rearMayDetach);
}

void TowingRodAttachManager::OnAttachButtonPressed() {
    // Each free end independently: one press joins both when both hooks sit in the driven vehicle.
    if (MayAttach(frontJoint, frontHookDetector.get())) {
        // MayAttach has already established that the detector and its detected point exist, so
        // both can be dereferenced here.
        TryAttach(kFront, frontHook.get(), frontHookDetector->detectedAttachPoint.get(), frontJoint);
    }
    if (MayAttach(rearJoint, rearHookDetector.get())) {
        TryAttach(kRear, rearHook.get(), rearHookDetector->detectedAttachPoint.get(), rearJoint);
    }
}

void TowingRodAttachManager::TryAttach(const std::string& side, engine::Transform* hook, engine::Transform* targetPoint,
                                       engine::Ref<engine::ConfigurableJoint>& jointRef) {
    if (!hook || !targetPoint) {
        engine::log::Warning("❌ {0} attach failed: Hook or Target is null", side);
        return;
    }
    // The joint needs a rigid body, and the hitch point is only a part of the vehicle, so the
    // search climbs through its parents.
    engine::Rigidbody* vehicleBody = targetPoint->gameObject().GetComponentInParent<engine::Rigidbody>(true);
    if (!vehicleBody) {
        engine::log::Warning("❌ {0} attach failed: No Rigidbody found on target", side);
        return;
    }
    engine::log::Info("✅ {0} attaching to {1}", side, targetPoint->name());

    // Through the rod's body when it has one, so the physics pose moves at once, before the joint is built.
    engine::Transform& rod = transform();
    // Shifting the rod by the gap between hook and target carries the hook onto the target. With
    // the rod at x 10, the hook at x 12 and the target at x 12.5, the rod moves to x 10.5.
    const engine::Vector3 moved = rod.position() + (targetPoint->position() - hook->position());
    if (auto* rodBody = gameObject().GetComponent<engine::Rigidbody>()) {
        rodBody->SetPosition(moved);
    } else {
        rod.SetPosition(moved);
    }

    // Added only after the checks above, so a failed attach leaves neither a moved rod nor a stray
    // joint.
    auto& joint = gameObject().AddComponent<engine::ConfigurableJoint>();
    joint.connectedBody = vehicleBody;
    // Turned off so that the connectedAnchor computed below is the one used.
    joint.autoConfigureConnectedAnchor = false;
    // Each anchor is in the local space of its own body: the rod's here, the vehicle's for
    // connectedAnchor.
    joint.anchor = rod.InverseTransformPoint(hook->position());
    joint.connectedAnchor = vehicleBody->transform().InverseTransformPoint(targetPoint->position());
    // Locking the three linear axes holds the anchors together, while the free y and z rotations
    // let the rod swing; no limit for the x rotation is set here.
    joint.xMotion = engine::ConfigurableJointMotion::Locked;
    joint.yMotion = engine::ConfigurableJointMotion::Locked;
    joint.zMotion = engine::ConfigurableJointMotion::Locked;
    joint.angularXMotion = engine::ConfigurableJointMotion::Limited;
    joint.angularYMotion = engine::ConfigurableJointMotion::Free;
    joint.angularZMotion = engine::ConfigurableJointMotion::Free;
    joint.breakForce = engine::math::kInfinity;
    joint.breakTorque = engine::math::kInfinity;

    // jointRef is the caller's frontJoint or rearJoint, so filling it makes MayAttach refuse this
    // end from now on.
    jointRef.Reset(&joint);
    attachedTractors[side].Reset(GetTractorTransform(currentTractorInside));
}

void TowingRodAttachManager::OnDetachButtonPressed() {
    // Only the vehicle that joined an end may release it; the hook test is not asked again here.
    if (MayDetach(kFront, frontJoint)) {
        TryDetach(kFront, frontJoint);
        // Drops the overlap at once, so this end offers no attach until a later trigger event
        // lists the hitch point again.
        if (frontHookDetector) frontHookDetector->ClearDetection();
    }
    if (MayDetach(kRear, rearJoint)) {
        TryDetach(kRear, rearJoint);
        if (rearHookDetector) rearHookDetector->ClearDetection();
    }
}

void TowingRodAttachManager::TryDetach(const std::string& side, engine::Ref<engine::ConfigurableJoint>& jointRef) {
    if (!jointRef) return;
    engine::log::Info("🔓 {0} detached by {1}", side, currentTractorInside);
    // Destroy needs the reference, so it comes before the reset; the reset then frees the slot at
    // once for the tests that read it.
    engine().Destroy(*jointRef);
    jointRef.Reset();
    attachedTractors.erase(side);
}

std::optional<std::string> TowingRodAttachManager::GetAttachedTractorName(const std::string& side) const {
    const auto found = attachedTractors.find(side);
    if (found == attachedTractors.end() || !found->second) return std::nullopt;
    return found->second->name();
}

void TowingRodAttachManager::SetAttachUI(bool show) {
    // Update calls this every frame, so SetActive runs only when the state differs.
    if (attachButtonUI && attachButtonUI->activeSelf() != show) attachButtonUI->SetActive(show);
}

void TowingRodAttachManager::SetDetachUI(bool show) {
    if (detachButtonUI && detachButtonUI->activeSelf() != show) detachButtonUI->SetActive(show);
}

engine::Transform* TowingRodAttachManager::GetTractorTransform(const std::string& tractorName) const {
    engine::GameObject* found = engine().Find(tractorName);
    return found ? &found->transform() : nullptr;
}

void TowingRodAttachManager::Reflect(engine::TypeBuilder<TowingRodAttachManager>& type) {
    using M = TowingRodAttachManager;
    type.Field("frontHook", &M::frontHook)
        .Field("rearHook", &M::rearHook)
        .Field("frontHookDetector", &M::frontHookDetector)
        .Field("rearHookDetector", &M::rearHookDetector)
        .Field("attachButtonUI", &M::attachButtonUI)
        .Field("detachButtonUI", &M::detachButtonUI)
        .Field("frontJoint", &M::frontJoint)
        .Field("rearJoint", &M::rearJoint)
        .Field("currentTractorInside", &M::currentTractorInside)
        .Method("OnAttachButtonPressed", &M::OnAttachButtonPressed)
        .Method("OnDetachButtonPressed", &M::OnDetachButtonPressed)
        .Method("OnPlayerEnteredVehicle", &M::EnteredVehicleByName)
        .Method("OnPlayerExitedVehicle", &M::OnPlayerExitedVehicle);
}

ENGINE_REGISTER_AS(TowingRodAttachManager, "TowingRodAttachManager")

}  // namespace game
