// The door of an enterable vehicle: its hinge (local pose Euler(-90, 0, z)) swings smoothly to an angle over a
// few frames. A new swing starts from wherever the door stands, so one that interrupts another carries on
// smoothly; a swing that ends shut hides the close-door button.
#pragma once

#include "platform/core/Sequence.h"

namespace game {

class UniversalVehicleEnterExit;

class VehicleDoor {
public:
    explicit VehicleDoor(UniversalVehicleEnterExit& vehicle) : vehicle_(vehicle) {}

    // The vehicle has a door that swings (`hasDoor` and a hinge `carDoor`).
    bool IsAnimated() const;
    // Swings the door to `targetZ` degrees at `doorSmoothSpeed` swings per second, stopping a swing under way.
    void SwingTo(float targetZ);
    // Sets the door at `targetZ` degrees at once.
    void SetAt(float targetZ) const;

private:
    engine::Sequence Swing(float targetZ);

    UniversalVehicleEnterExit& vehicle_;
    engine::SequenceHandle routine_;
};

}  // namespace game
