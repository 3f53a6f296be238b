// One per AI-capable vehicle (tractor, car, truck, field tractor): hands its own vehicle to AI and back through
// the vehicle contract, starting or stopping the engine and switching the drive controller (and the sound
// system) on or off; a self-driving field tractor is switched on or off. It registers with the global AI switch
// when created and leaves its list when destroyed.
#pragma once

#include "driving/IVehicleController.h"
#include "driving/IVehicleSoundSystem.h"
#include "platform/core/Component.h"

namespace game {

class AITractorController;
class AdvancedTractorController;
class UniversalVehicleEnterExit;

class AIVehicleManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AIVehicleManager, engine::Behaviour)

    // Hands the vehicle to AI (true) or back to the player (false). Nothing happens without an entry component
    // or a vehicle contract on this object, or while the player is inside; a field tractor is switched alone.
    void SetAI(bool enable);

    UniversalVehicleEnterExit* entry() const { return enterExit.get(); }

    // Switches a vehicle's sound system (a Behaviour offering IVehicleSoundSystem) on and starts its engine
    // sound, or stops the sound and switches it off. A missing one is skipped.
    static void SwitchSound(IVehicleSoundSystem* sound, bool on);

    static void Reflect(engine::TypeBuilder<AIVehicleManager>& type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SwitchDriveController(bool on);

    engine::Ref<UniversalVehicleEnterExit> enterExit;
    engine::Ref<IVehicleController> controller;
    engine::Ref<AdvancedTractorController> atc;
    engine::Ref<IVehicleSoundSystem> sound;
    engine::Ref<AITractorController> selfDriving;
};

}  // namespace game
