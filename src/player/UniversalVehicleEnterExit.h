// The entry component on every enterable vehicle's root: it hands the player over between walking and
// driving. The entry sequence hides the player at the entry point, starts the vehicle and switches camera and
// controls to driving; the exit sequence stops the vehicle and sets the player down on the ground beside it
// with the on-foot camera and controls. It also owns the door swing, the body-shell toggle, the global AI
// button and the quieting of the other vehicles, and puts a vehicle that fell through the world back on top.
#pragma once

#include "driving/ITowRodManager.h"
#include "driving/IVehicleController.h"
#include "driving/IVehicleSoundSystem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"
#include "player/FPSMobileController.h"

namespace game {

class UniversalVehicleEnterExit final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UniversalVehicleEnterExit, engine::Behaviour)

    // ---- Player Setup ----
    engine::Ref<engine::GameObject> player;             // the on-foot player; found by the tag "Player"
    engine::Ref<FPSMobileController> playerController;  // taken from the player when not set
    engine::Ref<engine::Camera> playerCamera;           // the on-foot camera; the main camera when not set
    engine::Ref<engine::Canvas> playerCanvas;           // the on-foot controls; found below the player
    // ---- Vehicle Setup ----
    // The vehicle's controlling component; only switched on and off here. Scene files name the object that
    // carries it, and the first component there offering the drive contract is taken.
    engine::Ref<IVehicleController> vehicleController;
    engine::Ref<engine::Canvas> vehicleCanvas;  // the driving controls
    // ---- Body Visibility ----
    engine::Ref<engine::GameObject> tractorBody;  // the body shell that can be hidden
    engine::Ref<engine::Toggle> showBodyToggle;   // shows or hides the shell while driving
    // ---- UI Buttons ----
    engine::Ref<engine::Button> exitButton;             // the get-out button (shared handler)
    engine::Ref<engine::Button> closeDoorButton;        // closes the door after entry
    engine::Ref<engine::GameObject> phoneToggleButton;  // set by the phone spawner; not used here
    // ---- AI Control ----
    bool aiEnabledByDefault = false;             // drive under AI from the first frame
    engine::Ref<engine::Button> aiToggleButton;  // the global AI on/off button, shown on foot
    // ---- Towing ----
    engine::Ref<ITowRodManager> attachDetachManager;       // the tow rod, told the name of the vehicle driven
    engine::Ref<engine::GameObject> attachDetachButtonUI;  // tow-rod controls, shown while driving
    // ---- Entry Settings ----
    engine::Ref<engine::Transform> enterPoint;  // where the player gets in and is kept while inside
    float activationDistance = 3.0f;            // metres from the player to enterPoint
    bool hasDoor = true;
    engine::Ref<engine::Transform> carDoor;  // the door's hinge; its local pose is Euler (-90, 0, z)
    float doorOpenZ = -70.0f;                // degrees
    float doorCloseZ = 0.0f;                 // degrees
    float doorSmoothSpeed = 2.0f;            // fractions of the whole swing per second
    // ---- Camera Follow Settings ----
    engine::Ref<engine::Transform> vehicleTarget;    // the point the third-person camera orbits
    engine::Ref<engine::Transform> seatMountCamera;  // the driver's eye point for the cab camera
    float cameraDistance = 6.0f;                     // metres
    float cameraHeightOffset = 3.0f;                 // metres
    float cameraRotationSensitivity = 0.5f;          // degrees per pixel of drag
    float cameraSmoothSpeed = 5.0f;                  // handed on to the camera
    // Set by the phone spawner on vehicles it creates; nothing here depends on it.
    bool wasSpawned = false;

    void TryEnterNearestVehicle();
    void TriggerEnterViaManager();
    void ForceSwitchToVehicle();
    // The entry and exit sequences; everything up to the first wait runs inside the starting call.
    engine::Sequence HandleEnterVehicle();
    engine::Sequence HandleExitVehicle();
    // Start the sequences on this component and return their handles (to wait for them). An entry or an exit
    // requested while the same one is running returns the running one.
    engine::SequenceHandle BeginEnter();
    engine::SequenceHandle BeginExit();

    bool IsPlayerInside() const { return isPlayerInside; }
    // The entry or the exit sequence is running: the player is on the way in or out, and neither `isPlayerInside`
    // nor the roster's current vehicle tells yet where they will be.
    bool IsHandingOver() const { return enterRoutine.IsRunning() || exitRoutine.IsRunning(); }
    // Metres from the player's position to enterPoint; infinite when either is missing.
    float GetDistanceToPlayer() const;
    float GetActivationDistance() const { return activationDistance; }
    bool aiEnabled() const { return isAIEnabled; }
    IVehicleController* contract() const { return ivc.get(); }

    // ---- doors, body shell, AI button, other vehicles ----
    void DisableAllOtherVehicles();
    void RotateDoorSmooth(float targetZ);
    void SetDoorRotationInstant(float targetZ);
    void OnBodyToggleChanged(bool isVisible);
    void ToggleAIFromButton();

    static void Reflect(engine::TypeBuilder<UniversalVehicleEnterExit>& type);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Sequence SmoothRotateDoor(float targetZ);
    // Height, metres, at which a vehicle that fell below the world is put back at its x and z.
    float RecoveryHeight(const engine::Vector3& position) const;
    void FillPlayerReferences();

    // ---- the entry's steps, in their order ----
    void BecomeCurrentVehicle();
    void HandLiftToRouter();
    // The engine starts under the player: AI off, engine on, its controller, sound and smoke on, and the
    // drive-mode button takes this vehicle.
    void StartEngineForPlayer();
    void LiftAboveGround();
    void HidePlayerAtEnterPoint();
    void SwitchCamerasToVehicle();
    void ShowDrivingControls();

    // ---- the exit's steps, in their order ----
    void StopEngineForPlayer();
    engine::Vector3 ExitSpot() const;
    void PlacePlayer(const engine::Vector3& spot);
    void RestoreOnFootControls();
    void HideDrivingControls();
    void LeaveRoster();
    // The vehicle drives on by itself when its AI flag is set, else stays parked.
    void HandBackToAI();

    // ---- switches ----
    void SetControllerEnabled(bool enabled);
    void SetEngineSwitchedControllerEnabled(bool enabled);
    // The vehicle drives itself: engine on, controllers and sound on.
    void StartDrivingItself();
    // A parked vehicle: engine off, controllers and sound off.
    void StopDrivingItself();
    bool HasAnimatedDoor() const { return hasDoor && carDoor; }

    // ---- calls into the components of other areas ----
    // Each is the one call its step makes; a vehicle that carries no such component (a cart without sound or
    // exhaust) skips it.
    // The vehicle sound system, taken at the first frame: switched on and its engine sound started. With
    // `forPlayer` the audio registry then hears that the player drives it (and silences the other engines).
    void StartSoundSystem(bool forPlayer);
    // With `forPlayer` the audio registry first hears that the player left; then the engine sound stops and
    // the sound system is switched off.
    void StopSoundSystem(bool forPlayer);
    // The exhaust smoke on this object: its engine flag and emission follow the engine; a start adds the
    // cold-start burst of 10 puffs.
    void SetExhaustEngineOn(bool on);
    // The tow-rod manager `attachDetachManager` hears of the entry (with this vehicle's name) or the exit.
    void TellTowRodManager(bool entered);

    bool isPlayerInside = false;
    bool isAIEnabled = false;
    engine::SequenceHandle doorRoutine;
    engine::SequenceHandle enterRoutine;
    engine::SequenceHandle exitRoutine;
    engine::Ref<IVehicleController> ivc;
    // The drive controller switched on and off with the engine (the tractor's: see ISwitchedWithEngine).
    engine::Ref<engine::Behaviour> engineSwitchedController;
    // The vehicle's sound system, if any, taken at the first frame.
    engine::Ref<IVehicleSoundSystem> soundSystem;
};

}  // namespace game
