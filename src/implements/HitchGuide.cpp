// The trailer's hitch guide: the marker at the hitch eye and the "back up" line.
#include "implements/HitchGuide.h"

#include "implements/AttachTrailerController.h"
#include "platform/core/Engine.h"
#include "player/InteractionMarker.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

// The hitch point of the vehicle the player sits in, or null on foot or in a vehicle without one.
const engine::Transform* DrivenHitchPoint(engine::Engine& world) {
    const VehicleManager* roster = VehicleManager::Instance(world).get();
    const UniversalVehicleEnterExit* vehicle = roster ? roster->currentVehicle.get() : nullptr;
    if (!vehicle || !vehicle->IsPlayerInside()) return nullptr;
    return vehicle->transform().Find(AttachTrailerController::AttachPointName);
}

}  // namespace

void HitchGuide::Start() {
    if (!trailer) trailer.Reset(gameObject().GetComponent<AttachTrailerController>());
    if (markerTemplate) {
        engine::GameObject& marker = engine().Instantiate(*markerTemplate);
        marker.SetActive(false);
        marker_.Reset(&marker);
    }
    SetShown(false, false);
}

void HitchGuide::OnDestroy() {
    if (engine::GameObject* marker = marker_.get()) engine().Destroy(*marker);
}

void HitchGuide::Update() {
    const AttachTrailerController* hitch = trailer.get();
    const engine::Transform* hitchPoint = DrivenHitchPoint(engine());
    if (!hitch || !hitch->attachPointTrailer || !hitchPoint || hitch->attached()) {
        SetShown(false, false);
        return;
    }
    const engine::Vector3 eye = hitch->attachPointTrailer->position();
    const float distance = glm::distance(eye, hitchPoint->position());
    if (distance >= guideDistance) {
        SetShown(false, false);
        return;
    }
    if (engine::GameObject* marker = marker_.get()) {
        // Standing on the ground under the eye, where the driver backs the hitch to.
        marker->transform().SetPosition({eye.x, transform().position().y, eye.z});
        if (auto* look = marker->GetComponent<InteractionMarker>()) look->SetViewerDistance(distance);
    }
    SetShown(true, !hitch->inAttachZone());
}

void HitchGuide::SetShown(bool marker, bool label) {
    guiding_ = marker;
    if (engine::GameObject* shown = marker_.get(); shown && shown->activeSelf() != marker) shown->SetActive(marker);
    if (engine::GameObject* line = guideLabel.get(); line && line->activeSelf() != label) line->SetActive(label);
}

void HitchGuide::Reflect(engine::TypeBuilder<HitchGuide>& type) {
    type.Field("trailer", &HitchGuide::trailer)
        .Field("markerTemplate", &HitchGuide::markerTemplate)
        .Field("guideLabel", &HitchGuide::guideLabel)
        .Field("guideDistance", &HitchGuide::guideDistance);
}

ENGINE_REGISTER_AS(HitchGuide, "HitchGuide")

}  // namespace game
