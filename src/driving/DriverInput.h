// What a vehicle's driver asks for: one small value on each vehicle, written by whoever drives it (the player's
// controls through PlayerDriving, the tractor's wander driver, the AI switches and road drivers through the
// vehicle contract) and read by the vehicle's drive controller alone, in its physics step.
#pragma once

namespace game {

struct DriverInput {
    // Steering demand in [-1, 1], negative left.
    float steer = 0.0f;
    // Throttle demand in [-1, 1]: the player's pedal gives 0 to 1; an AI driver may ask for a negative throttle,
    // which each vehicle reads in its own way (the car drives backward with it, the truck reverses).
    float throttle = 0.0f;
    // The main (service) brake is held.
    bool brake = false;
    // The reverse control is held (the player's reverse button).
    bool reverse = false;
    // The left and right independent (hand) brakes are held.
    bool leftBrake = false;
    bool rightBrake = false;

    bool operator==(const DriverInput&) const = default;
};

}  // namespace game
