// One end of the tow rod: its trigger volume keeps the list of vehicle hitch points (trigger volumes tagged
// "TractorAttachPoint") that the hook overlaps, in the order it entered them, and names the earliest one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace game {

class TowingHookDetector final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TowingHookDetector, engine::Behaviour)

    // The tag that marks a vehicle's hitch points (the trailer hitch uses the same ones).
    static constexpr const char* kAttachPointTag = "TractorAttachPoint";

    // The hook overlaps at least one hitch point.
    bool isInsideAttachPoint = false;
    // The earliest-entered hitch point still overlapped, or none.
    engine::Ref<engine::Transform> detectedAttachPoint;
    // Hitch-point trigger volumes the hook overlaps, in order of detection, each once.
    std::vector<engine::Ref<engine::Collider>> overlappingAttachPoints;

    // Forgets every overlap; a hitch point the hook is still inside comes back at its next trigger stay.
    void ClearDetection();
    // Refreshes the detected point from the list and says whether the hook is still inside one.
    void ForceCheckAgain();
    // Derives isInsideAttachPoint and detectedAttachPoint from the list.
    void UpdateDetection();
    // A collider that exists and carries the hitch-point tag.
    static bool IsValidAttachPoint(const engine::Collider* other);

    static void Reflect(engine::TypeBuilder<TowingHookDetector>& type);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool IsListed(const engine::Collider& other) const;
};

}  // namespace game
