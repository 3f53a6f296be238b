// What getting in and out tells the vehicle audio registry: which vehicle's sound system the player now
// drives (its engine heard, the others silenced) or has left. The registry belongs to the audio area; the
// entry component finds it through this interface only.
#pragma once

namespace game {

class IVehicleSoundSystem;

class IVehicleAudioRegistry {
public:
    virtual ~IVehicleAudioRegistry() = default;
    // Right after the entered vehicle's sound system was switched on and its engine started.
    virtual void OnPlayerEnterVehicle(IVehicleSoundSystem* system) = 0;
    // When the player gets out, before that sound system is stopped and switched off.
    virtual void OnPlayerExitVehicle(IVehicleSoundSystem* system) = 0;
};

}  // namespace game
