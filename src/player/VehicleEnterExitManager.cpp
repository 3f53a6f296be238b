// The enter button that follows the nearest vehicle within reach.
#include "player/VehicleEnterExitManager.h"

#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "player/UniversalVehicleEnterExit.h"

#include <glm/geometric.hpp>

#include <limits>

namespace game {

// Keeps a list of vehicles refreshed on a timer, and each frame measures the player's distance to
// their entry points to pick the nearest one in reach. That choice decides whether the button
// shows and, through nearestVehicle, which vehicle a press enters.
void VehicleEnterExitManager::Start() {
    if (!player) player.Reset(engine().FindWithTag("Player"));
    if (enterButton) enterButton->gameObject().SetActive(false);
    RefreshVehicleList();
}

void VehicleEnterExitManager::RefreshVehicleList() {
    allVehicles.clear();
    engine().FindObjectsOfType(found_);
    for (UniversalVehicleEnterExit* vehicle : found_) {
        // Later frames use these refs, not the raw pointers in found_, and Update skips any that
        // have become null before the next refresh.
        allVehicles.emplace_back(vehicle);
    }
}

void VehicleEnterExitManager::Update() {
    // Looked up again while unset, so a player who appears after Start is still picked up.
    if (!player) player.Reset(engine().FindWithTag("Player"));
    if (!player || !enterButton) return;
    refreshTimer += engine().time().deltaTime;
    if (refreshTimer >= refreshInterval) {
        RefreshVehicleList();
        refreshTimer = 0.0f;
    }

    const engine::Vector3 from = player->transform().position();
    UniversalVehicleEnterExit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : allVehicles) {
        UniversalVehicleEnterExit* vehicle = ref.get();
        if (!vehicle || vehicle->IsPlayerInside() || !vehicle->enterPoint) continue;
        const float distance = glm::distance(from, vehicle->enterPoint->position());
        // Reach is each vehicle's own: one 3 m away with a reach of 2 loses to one 4 m away with a
        // reach of 5. On equal distances the earlier in the list stays.
        if (distance < vehicle->activationDistance && distance < bestDistance) {
            best = vehicle;
            bestDistance = distance;
        }
    }
    engine::GameObject& button = enterButton->gameObject();
    if (!best) {
        if (button.activeSelf()) button.SetActive(false);
        // Forgetting the vehicle makes the next one in reach count as a change, so Rebind runs
        // again even for the same vehicle.
        nearestVehicle.Reset();
        return;
    }
    if (best != nearestVehicle.get()) Rebind(best);
    if (!button.activeSelf()) button.SetActive(true);
}

// Rebound only when the nearest vehicle changes; the handler enters whichever vehicle is nearest at the press.
void VehicleEnterExitManager::Rebind(UniversalVehicleEnterExit* vehicle) {
    nearestVehicle.Reset(vehicle);
    ReplaceHandlers(enterButton->onClick, *this, [](VehicleEnterExitManager& manager) {
        if (UniversalVehicleEnterExit* target = manager.nearestVehicle.get()) target->TriggerEnterViaManager();
    });
}

// The vehicle list, timer and nearest vehicle are left out, as Start and Update rebuild them.
void VehicleEnterExitManager::Reflect(engine::TypeBuilder<VehicleEnterExitManager>& type) {
    type.Field("player", &VehicleEnterExitManager::player)
        .Field("enterButton", &VehicleEnterExitManager::enterButton)
        .Method("RefreshVehicleList", &VehicleEnterExitManager::RefreshVehicleList);
}

ENGINE_REGISTER_AS(VehicleEnterExitManager, "VehicleEnterExitManager")

}  // namespace game
