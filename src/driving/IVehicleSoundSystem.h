// What getting in and out and the AI switches ask of a vehicle's sound system: start and stop its engine
// sound. The sound system belongs to the audio area, which builds on the player's; callers below it find
// the component through this interface only, and switch it on and off as the Behaviour it is.
#pragma once

namespace game {

class IVehicleSoundSystem {
public:
    virtual ~IVehicleSoundSystem() = default;
    // Starts the engine loop from its beginning with the start clip (again when already running).
    virtual void StartEngine() = 0;
    // Stops the engine loop and the condition loops with the stop clip; one-shots playing finish.
    virtual void StopEngine() = 0;
};

}  // namespace game
