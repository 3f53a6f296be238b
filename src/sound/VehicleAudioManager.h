// The registry of the scene's vehicle sound systems: entering a vehicle starts its engine sound and stops
// every other registered engine, so the driven vehicle is the one heard; it keeps the roster's current
// vehicle in step with those two moments.
#pragma once

#include "driving/IVehicleAudioRegistry.h"
#include "platform/core/Component.h"
#include "sound/AdvancedVehicleSoundSystem.h"

#include <vector>

namespace game {

class VehicleAudioManager final : public engine::Behaviour, public IVehicleAudioRegistry {
public:
    ENGINE_COMPONENT(VehicleAudioManager, engine::Behaviour)

    // The live registry of this scene; a second one destroys its own object at creation.
    // Kept in the engine's registry.
    static engine::Ref<VehicleAudioManager>& Instance(engine::Engine& engine);

    // Adds the system when it is not listed yet.
    void Register(AdvancedVehicleSoundSystem* system);
    // Removes it when listed.
    void Unregister(AdvancedVehicleSoundSystem* system);
    // The player got into the vehicle of `system`: it becomes the roster's current vehicle, its engine starts
    // and every other registered engine stops (playing its stop clip).
    void OnPlayerEnterVehicle(IVehicleSoundSystem* system) override;
    // The player is getting out: its engine stops when registered, and the roster lets go of that vehicle.
    void OnPlayerExitVehicle(IVehicleSoundSystem* system) override;
    // Stops every registered engine.
    void StopAllSounds();

    // Registered systems in registration order (destroyed ones read as missing).
    const std::vector<engine::Ref<AdvancedVehicleSoundSystem>>& registered() const { return soundSystems; }
    bool IsRegistered(const AdvancedVehicleSoundSystem* system) const;

    static void Reflect(engine::TypeBuilder<VehicleAudioManager>& type);

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<AdvancedVehicleSoundSystem>> soundSystems;
};

}  // namespace game
