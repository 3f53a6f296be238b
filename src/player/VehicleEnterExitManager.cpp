// The enter button that follows the nearest vehicle within reach.
#include "player/VehicleEnterExitManager.h"

#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "player/InteractionMarker.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace game {

void VehicleEnterExitManager::Start() {
    if (!player) player.Reset(engine().FindWithTag("Player"));
    if (enterButton) enterButton->gameObject().SetActive(false);
    RefreshVehicleList();
}

void VehicleEnterExitManager::RefreshVehicleList() {
    allVehicles.clear();
    engine().FindObjectsOfType(found_);
    for (UniversalVehicleEnterExit* vehicle : found_) {
        allVehicles.emplace_back(vehicle);
    }
    MakeMarkers();
}

void VehicleEnterExitManager::MakeMarkers() {
    if (!markerTemplate) return;
    std::erase_if(markers_, [this](auto& entry) {
        if (entry.first) return false;
        if (engine::GameObject* marker = entry.second.get()) engine().Destroy(*marker);
        return true;
    });
    for (const auto& ref : allVehicles) {
        const bool known = std::any_of(markers_.begin(), markers_.end(),
                                       [&](const auto& entry) { return entry.first.get() == ref.get(); });
        if (known || !ref) continue;
        engine::GameObject& marker = engine().Instantiate(*markerTemplate);
        marker.SetActive(false);
        markers_.emplace_back(ref, engine::Ref<engine::GameObject>(&marker));
    }
}

// Markers show only on foot: while the player sits in (or is getting into) a vehicle there is no door to find.
void VehicleEnterExitManager::UpdateMarkers(const engine::Vector3& from) {
    const VehicleManager* roster = VehicleManager::Instance(engine()).get();
    const bool onFoot = player->activeInHierarchy() && !(roster && roster->currentVehicle);
    for (auto& [ref, markerRef] : markers_) {
        UniversalVehicleEnterExit* vehicle = ref.get();
        engine::GameObject* marker = markerRef.get();
        if (!marker) continue;
        const bool free = onFoot && vehicle && vehicle->enterPoint && !vehicle->IsPlayerInside() &&
                          vehicle->gameObject().activeInHierarchy();
        const float distance = free ? glm::distance(from, vehicle->enterPoint->position()) : markerDistance;
        const bool shown = distance < markerDistance;
        if (shown) {
            marker->transform().SetPosition(vehicle->enterPoint->position());
            if (auto* look = marker->GetComponent<InteractionMarker>()) look->SetViewerDistance(distance);
        }
        if (marker->activeSelf() != shown) marker->SetActive(shown);
    }
}

void VehicleEnterExitManager::Update() {
    if (!player) player.Reset(engine().FindWithTag("Player"));
    if (!player || !enterButton) return;
    refreshTimer += engine().time().deltaTime;
    if (refreshTimer >= refreshInterval) {
        RefreshVehicleList();
        refreshTimer = 0.0f;
    }

    const engine::Vector3 from = player->transform().position();
    UpdateMarkers(from);
    UniversalVehicleEnterExit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : allVehicles) {
        UniversalVehicleEnterExit* vehicle = ref.get();
        if (!vehicle || vehicle->IsPlayerInside() || !vehicle->enterPoint) continue;
        const float distance = glm::distance(from, vehicle->enterPoint->position());
        if (distance < vehicle->activationDistance && distance < bestDistance) {
            best = vehicle;
            bestDistance = distance;
        }
    }
    engine::GameObject& button = enterButton->gameObject();
    if (!best) {
        if (button.activeSelf()) button.SetActive(false);
        nearestVehicle.Reset();
        return;
    }
    if (best != nearestVehicle.get()) Rebind(best);
    if (!button.activeSelf()) button.SetActive(true);
}

// Rebound only when the nearest vehicle changes; the handler enters whichever vehicle is nearest at the press.
void VehicleEnterExitManager::Rebind(UniversalVehicleEnterExit* vehicle) {
    nearestVehicle.Reset(vehicle);
    if (promptText) {
        std::string prompt = promptFormat;
        if (const size_t at = prompt.find("{0}"); at != std::string::npos) {
            prompt.replace(at, 3, vehicle->DisplayName());
        }
        promptText->text = std::move(prompt);
    }
    ReplaceHandlers(enterButton->onClick, *this, [](VehicleEnterExitManager& manager) {
        if (UniversalVehicleEnterExit* target = manager.nearestVehicle.get()) target->TriggerEnterViaManager();
    });
}

void VehicleEnterExitManager::Reflect(engine::TypeBuilder<VehicleEnterExitManager>& type) {
    type.Field("player", &VehicleEnterExitManager::player)
        .Field("enterButton", &VehicleEnterExitManager::enterButton)
        .Field("promptText", &VehicleEnterExitManager::promptText)
        .Field("promptFormat", &VehicleEnterExitManager::promptFormat)
        .Field("markerTemplate", &VehicleEnterExitManager::markerTemplate)
        .Field("markerDistance", &VehicleEnterExitManager::markerDistance)
        .Method("RefreshVehicleList", &VehicleEnterExitManager::RefreshVehicleList);
}

ENGINE_REGISTER_AS(VehicleEnterExitManager, "VehicleEnterExitManager")

}  // namespace game
