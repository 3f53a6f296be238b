// What getting in and out tells the scene's interface manager: the driving controls have just been shown, or
// the on-foot controls are back. The manager (which also picks the steering panel) belongs to the interface
// area; the entry component finds it through this interface only.
#pragma once

namespace game {

class IVehicleInterfaceSwitch {
public:
    virtual ~IVehicleInterfaceSwitch() = default;
    // When the entry sequence hands the controls over to driving.
    virtual void EnterVehicle() = 0;
    // When the exit sequence gives the on-foot controls back.
    virtual void ExitVehicle() = 0;
};

}  // namespace game
