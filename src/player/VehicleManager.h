// The vehicle roster: the enterable vehicles of the scene, the one vehicle the player is in (or getting into
// or out of), and the switch action that takes the player straight from one vehicle into the next.
#pragma once

#include "driving/IVehicleSwitch.h"
#include "platform/core/Component.h"

#include <vector>

namespace game {

class UniversalVehicleEnterExit;

class VehicleManager final : public engine::Behaviour, public IVehicleSwitch {
public:
    ENGINE_COMPONENT(VehicleManager, engine::Behaviour)

    // The live roster of this scene, kept in the engine's registry; a second one destroys its own object at
    // creation.
    static engine::Ref<VehicleManager>& Instance(engine::Engine& engine);

    // The vehicle the player is in, or is getting into or out of; none on foot.
    engine::Ref<UniversalVehicleEnterExit> currentVehicle;

    // Lists every active entry component whose vehicle controller is set, in scene order.
    void RefreshVehicleList();
    // Exits the current vehicle (if any) and enters the next switchable one in list order, wrapping round.
    // Ignored while a hand-over runs (see IsHandingOver).
    void SwitchToNextVehicle() override;
    // A switch, or some vehicle's entry or exit, is running: the player is between places, and a get-in or a
    // switch asked for now is ignored.
    bool IsHandingOver() const;
    bool CanPlayerSwitchTo(const UniversalVehicleEnterExit* vehicle) const;
    // Index of the current vehicle in the list, -1 when on foot or not listed.
    int GetCurrentVehicleIndex() const;
    engine::Sequence SwitchRoutine(int index);
    void ForceSetCurrentVehicle(UniversalVehicleEnterExit* vehicle);

    const std::vector<engine::Ref<UniversalVehicleEnterExit>>& listedVehicles() const { return vehicles; }

    static void Reflect(engine::TypeBuilder<VehicleManager>& type);

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<engine::Ref<UniversalVehicleEnterExit>> vehicles;
    int currentIndex = -1;
    engine::SequenceHandle switchRoutine;
};

}  // namespace game
