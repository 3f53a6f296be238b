// Quieting the other vehicles when the player gets into one: every other vehicle nobody sits in has its drive
// controller switched off and its driving controls hidden (they may share the driving canvas with the vehicle
// entered), and keeps only its own AI flag.
#pragma once

namespace game {

class UniversalVehicleEnterExit;

class OtherVehicles {
public:
    static void Quiet(const UniversalVehicleEnterExit& entered);
};

}  // namespace game
