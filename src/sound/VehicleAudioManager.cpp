// The vehicle audio registry: one driven engine heard, and the roster's current vehicle kept in step.
#include "sound/VehicleAudioManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <algorithm>

namespace game {

// Keeps a list of vehicle sound systems and switches their engines as the player gets in and out.
// Awake fills the list and publishes the object in the registry; the enter and exit calls then
// start or stop engines and set or clear the roster's current vehicle. Listed systems are held by
// Ref, so each loop has to pass over entries whose vehicle is gone.
engine::Ref<VehicleAudioManager>& VehicleAudioManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<VehicleAudioManager>();
}

// The list is the sound systems present when the scene wakes the registry; later vehicles (a summoned one)
// are heard on their own until something registers them.
void VehicleAudioManager::Awake() {
    VehicleAudioManager* live = Instance(engine()).get();
    if (live && live != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<VehicleAudioManager>(this);
    // The same object is also published under its interface, for callers that know only
    // IVehicleAudioRegistry.
    engine().registry().Single<IVehicleAudioRegistry>() = engine::Ref<IVehicleAudioRegistry>(this);
    soundSystems.clear();
    for (AdvancedVehicleSoundSystem* system : engine().FindObjectsOfType<AdvancedVehicleSoundSystem>(true)) {
        soundSystems.emplace_back(system);
    }
}

bool VehicleAudioManager::IsRegistered(const AdvancedVehicleSoundSystem* system) const {
    // The null test comes first because a destroyed entry also reads as null and would otherwise
    // match.
    return system && std::any_of(soundSystems.begin(), soundSystems.end(),
                                 [system](const auto& listed) { return listed.get() == system; });
}

void VehicleAudioManager::Register(AdvancedVehicleSoundSystem* system) {
    if (system && !IsRegistered(system)) soundSystems.emplace_back(system);
}

void VehicleAudioManager::Unregister(AdvancedVehicleSoundSystem* system) {
    if (!system) return;
    std::erase_if(soundSystems, [system](const auto& listed) { return listed.get() == system; });
}

// Takes the interface and casts it down; null or another kind of sound system ends the call with
// roster and engines untouched. The roster is set before the engines are switched, so StartEngine
// already runs with the entered vehicle as the current one, provided it has an entry component.
void VehicleAudioManager::OnPlayerEnterVehicle(IVehicleSoundSystem* entered) {
    auto* system = dynamic_cast<AdvancedVehicleSoundSystem*>(entered);
    if (!system) return;
    auto* entry = system->gameObject().GetComponent<UniversalVehicleEnterExit>();
    if (VehicleManager* roster = VehicleManager::Instance(engine()).get(); roster && entry)
        roster->currentVehicle.Reset(entry);
    // One pass does both jobs: with A, B and C listed and B entered, A and C stop and B starts.
    // The start depends on B being in the list.
    for (const auto& listed : soundSystems) {
        AdvancedVehicleSoundSystem* other = listed.get();
        if (!other) continue;
        if (other == system) {
            other->StartEngine();
        } else {
            other->StopEngine();
        }
    }
}

void VehicleAudioManager::OnPlayerExitVehicle(IVehicleSoundSystem* left) {
    auto* system = dynamic_cast<AdvancedVehicleSoundSystem*>(left);
    if (!system) return;
    if (IsRegistered(system)) system->StopEngine();
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    if (!roster || !roster->currentVehicle) return;
    // Compared before clearing, so a late exit from one vehicle cannot wipe another: if the roster
    // already points at B, leaving A stops A's engine and B stays current.
    if (roster->currentVehicle->gameObject().GetComponent<AdvancedVehicleSoundSystem>() == system) {
        roster->currentVehicle.Reset();
    }
}

// Touches engines only: the list and the roster's current vehicle stay as they are.
void VehicleAudioManager::StopAllSounds() {
    for (const auto& listed : soundSystems) {
        if (AdvancedVehicleSoundSystem* system = listed.get()) system->StopEngine();
    }
}

void VehicleAudioManager::Reflect(engine::TypeBuilder<VehicleAudioManager>& type) {
    using M = VehicleAudioManager;
    type.Method("Register", &M::Register)
        .Method("Unregister", &M::Unregister)
        .Method("StopAllSounds", &M::StopAllSounds);
}

ENGINE_REGISTER_AS(VehicleAudioManager, "VehicleAudioManager")

}  // namespace game
