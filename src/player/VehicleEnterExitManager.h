// The on-foot enter button: shown only while some vehicle's entry point is within that vehicle's reach of the
// player, and bound to the nearest such vehicle. The scene-wide search runs every 2 seconds.
//
// So that a first-time player finds the way in, the button's caption names the vehicle it enters ("E / ENTER:
// drive the Tractor"), and every free vehicle within `markerDistance` of the player on foot shows a marker at its
// door, made from `markerTemplate` (one per vehicle, made when the vehicle is first found).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class UniversalVehicleEnterExit;

class VehicleEnterExitManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(VehicleEnterExitManager, engine::Behaviour)

    // Seconds between searches of the scene for vehicles.
    static constexpr float refreshInterval = 2.0f;

    engine::Ref<engine::GameObject> player;   // the on-foot player; found by the tag "Player"
    engine::Ref<engine::Button> enterButton;  // the enter-vehicle button
    engine::Ref<engine::Text> promptText;     // the button's caption (optional), written from promptFormat
    // "{0}" is the vehicle's name as players know it (its entry component's displayName).
    std::string promptFormat = "E / ENTER: drive the {0}";
    engine::Ref<engine::GameObject> markerTemplate;  // the door marker (optional); none shows no markers
    float markerDistance = 10.0f;  // metres from the player to a vehicle's entry point within which it is marked

    // Re-reads every active entry component of the scene.
    void RefreshVehicleList();
    UniversalVehicleEnterExit* nearest() const { return nearestVehicle.get(); }

    static void Reflect(engine::TypeBuilder<VehicleEnterExitManager>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void Rebind(UniversalVehicleEnterExit* vehicle);
    // One marker for every vehicle found that has none yet; markers of vehicles gone are destroyed.
    void MakeMarkers();
    void UpdateMarkers(const engine::Vector3& from);

    engine::Ref<UniversalVehicleEnterExit> nearestVehicle;
    std::vector<engine::Ref<UniversalVehicleEnterExit>> allVehicles;
    float refreshTimer = 0.0f;
    std::vector<UniversalVehicleEnterExit*> found_;  // the refresh's search, kept so that it allocates nothing
    std::vector<std::pair<engine::Ref<UniversalVehicleEnterExit>, engine::Ref<engine::GameObject>>> markers_;
};

}  // namespace game
