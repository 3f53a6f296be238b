// Hook detection: the overlap list is touched only by the trigger handlers and the manual clear.
#include "implements/TowingHookDetector.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace game {

// Tracks which tagged hitch-point colliders the hook overlaps and derives the inside flag and the
// detected transform from that list. Enter, stay and exit events edit the list and then call
// UpdateDetection, which drops dead references and takes the front entry. Other code reads the two
// derived values, so a change to the list must be followed by that call, or by resetting both
// values as ClearDetection does.
bool TowingHookDetector::IsValidAttachPoint(const engine::Collider* other) {
    return other && other->CompareTag(kAttachPointTag);
}

bool TowingHookDetector::IsListed(const engine::Collider& other) const {
    return std::any_of(overlappingAttachPoints.begin(), overlappingAttachPoints.end(),
                       [&other](const engine::Ref<engine::Collider>& listed) { return listed == &other; });
}

void TowingHookDetector::OnTriggerEnter(engine::Collider& other) {
    if (!IsValidAttachPoint(&other)) return;
    // The collider can be listed already, because a stay event may have added it first; the test
    // keeps one entry per collider.
    if (!IsListed(other)) overlappingAttachPoints.emplace_back(&other);
    UpdateDetection();
    engine::log::Info("✅ Hook entered attach zone: {0}", other.name());
}

void TowingHookDetector::OnTriggerStay(engine::Collider& other) {
    // Brings a hitch point back after a manual clear while the hook is still inside it.
    if (!IsValidAttachPoint(&other) || IsListed(other)) return;
    overlappingAttachPoints.emplace_back(&other);
    UpdateDetection();
    engine::log::Info("✅ (Stay) Hook re-validated in zone: {0}", other.name());
}

void TowingHookDetector::OnTriggerExit(engine::Collider& other) {
    if (!IsValidAttachPoint(&other)) return;
    // After a manual clear there may be nothing to erase, and the exit then only refreshes the
    // derived values.
    std::erase_if(overlappingAttachPoints,
                  [&other](const engine::Ref<engine::Collider>& listed) { return listed == &other; });
    UpdateDetection();
    engine::log::Info("🔴 Hook exited attach zone: {0}", other.name());
}

void TowingHookDetector::UpdateDetection() {
    // A hitch point destroyed while overlapped gets no exit; it leaves the list here so the next one counts.
    std::erase_if(overlappingAttachPoints, [](const engine::Ref<engine::Collider>& listed) { return !listed; });
    if (overlappingAttachPoints.empty()) {
        detectedAttachPoint.Reset();
        isInsideAttachPoint = false;
        return;
    }
    isInsideAttachPoint = true;
    // The erase above removed null references, so the front entry can be dereferenced. With A
    // entered before B, A is reported until it exits, then B moves to the front.
    detectedAttachPoint.Reset(&overlappingAttachPoints.front()->transform());
}

void TowingHookDetector::ClearDetection() {
    overlappingAttachPoints.clear();
    detectedAttachPoint.Reset();
    isInsideAttachPoint = false;
    engine::log::Info("🔄 Detection cleared manually.");
}

void TowingHookDetector::ForceCheckAgain() {
    // Refreshing first means a destroyed hitch point cannot be reported; a true flag then implies
    // that detectedAttachPoint is set.
    UpdateDetection();
    if (isInsideAttachPoint) engine::log::Info("🔁 Force re-check: still inside {0}", detectedAttachPoint->name());
}

void TowingHookDetector::Reflect(engine::TypeBuilder<TowingHookDetector>& type) {
    type.Field("isInsideAttachPoint", &TowingHookDetector::isInsideAttachPoint)
        .Field("detectedAttachPoint", &TowingHookDetector::detectedAttachPoint)
        .Field("overlappingAttachPoints", &TowingHookDetector::overlappingAttachPoints)
        .Method("ClearDetection", &TowingHookDetector::ClearDetection)
        .Method("ForceCheckAgain", &TowingHookDetector::ForceCheckAgain)
        .Method("UpdateDetection", &TowingHookDetector::UpdateDetection);
}

ENGINE_REGISTER_AS(TowingHookDetector, "TowingHookDetector")

}  // namespace game
