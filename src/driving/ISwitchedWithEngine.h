// A drive controller that getting in and out and the AI switches turn on as they start its engine and off as
// they stop it, before the door moves: the tractor's, which runs only while someone drives it. A drive
// controller without this (a car's, a truck's) is switched by the entry's designer-chosen `vehicleController`
// alone, later in the entry and exit, so a truck keeps braking until the player is out.
#pragma once

namespace game {

class ISwitchedWithEngine {
public:
    virtual ~ISwitchedWithEngine() = default;
};

}  // namespace game
