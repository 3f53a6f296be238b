// What the entry and exit sequences tell a tow rod: the name of the vehicle the player is in. The rod itself
// belongs to the implements area; the entry component reaches it through this interface only.
#pragma once

#include <string>

namespace game {

class ITowRodManager {
public:
    virtual ~ITowRodManager() = default;
    // The player got into the vehicle whose root scene object has this name.
    virtual void OnPlayerEnteredVehicle(const std::string& tractorName) = 0;
    // The player is on foot again.
    virtual void OnPlayerExitedVehicle() = 0;
};

}  // namespace game
