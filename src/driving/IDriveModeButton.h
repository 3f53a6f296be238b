// What a drive controller may tell the on-screen drive-mode button: the vehicle it now controls. The button
// itself belongs to the vehicle roster's area; drive controllers find it through this interface only.
#pragma once

namespace game {

class IVehicleController;

class IDriveModeButton {
public:
    virtual ~IDriveModeButton() = default;
    // The vehicle whose drive mode the button shows and toggles; nullptr for none.
    virtual void SetVehicle(IVehicleController* vehicle) = 0;
};

}  // namespace game
