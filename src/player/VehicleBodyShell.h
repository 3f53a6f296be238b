// The body shell of an enterable vehicle (`tractorBody`) and the toggle that shows or hides it while driving
// (`showBodyToggle`): the toggle appears, ticked, with the shell shown, when the player gets in, and goes when
// they get out or another vehicle is entered.
#pragma once

namespace game {

class UniversalVehicleEnterExit;

class VehicleBodyShell {
public:
    // The toggle's handlers become this vehicle's, it is ticked and shown, and the shell is shown.
    static void ShowToggleForDriving(UniversalVehicleEnterExit& vehicle);
    static void HideToggle(const UniversalVehicleEnterExit& vehicle);
    // The toggle's handler: shows or hides the shell.
    static void SetShellVisible(const UniversalVehicleEnterExit& vehicle, bool isVisible);
};

}  // namespace game
