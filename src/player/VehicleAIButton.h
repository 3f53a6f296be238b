// The "AI after exit" button on the on-foot controls (`aiToggleButton` of every entry component): one global
// switch. Every vehicle takes the pressed vehicle's flipped AI flag; the parked ones are handed to their AI
// driver or taken back together, and the one the player is in only leaves AI control (it drives on by itself
// when the player gets out with the flag set). The button shows on foot and hides while driving.
#pragma once

namespace game {

class UniversalVehicleEnterExit;

class VehicleAIButton {
public:
    // The button's handlers become this vehicle's switch.
    static void Bind(UniversalVehicleEnterExit& vehicle);
    static void Show(const UniversalVehicleEnterExit& vehicle, bool shown);
    static void ToggleAll(UniversalVehicleEnterExit& pressed);
};

}  // namespace game
