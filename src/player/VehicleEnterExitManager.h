// The on-foot enter button: shown only while some vehicle's entry point is within that vehicle's reach of the
// player, and bound to the nearest such vehicle. The scene-wide search runs every 2 seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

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

    // Re-reads every active entry component of the scene.
    void RefreshVehicleList();
    UniversalVehicleEnterExit* nearest() const { return nearestVehicle.get(); }

    static void Reflect(engine::TypeBuilder<VehicleEnterExitManager>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void Rebind(UniversalVehicleEnterExit* vehicle);

    engine::Ref<UniversalVehicleEnterExit> nearestVehicle;
    std::vector<engine::Ref<UniversalVehicleEnterExit>> allVehicles;
    float refreshTimer = 0.0f;
    std::vector<UniversalVehicleEnterExit*> found_;  // the refresh's search, kept so that it allocates nothing
};

}  // namespace game
