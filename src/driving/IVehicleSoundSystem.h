// What getting in and out and the AI switches ask of a vehicle's sound system: start and stop its engine
// sound. The sound system belongs to the audio area, which builds on the player's; callers below it find
// the component through this interface only, and switch it on and off as the Behaviour it is.
#pragma once

namespace game {

class IVehicleSoundSystem {
public:
    virtual ~IVehicleSoundSystem() = default;
    // Starts the engine: the start clip and the loop; an engine already running goes on as it is.
    virtual void StartEngine() = 0;
    // Stops the engine loop and the condition loops, with the stop clip when the engine was running.
    virtual void StopEngine() = 0;
    // The door begins to swing open (`opening`) or comes shut.
    virtual void PlayDoor(bool opening) = 0;
};

}  // namespace game
