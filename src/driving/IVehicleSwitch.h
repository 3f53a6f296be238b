// What the driving controls' switch button asks of the vehicle roster: take the player into the next vehicle.
// The roster belongs to the player's area; the driving input reaches it through this interface only, in the
// engine's registry.
#pragma once

namespace game {

class IVehicleSwitch {
public:
    virtual ~IVehicleSwitch() = default;
    // Exits the current vehicle (if any) and enters the next switchable one.
    virtual void SwitchToNextVehicle() = 0;
};

}  // namespace game
