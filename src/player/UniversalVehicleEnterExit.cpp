// Getting into and out of a vehicle, its door and body shell, the AI button and the fall recovery.
#include "player/UniversalVehicleEnterExit.h"

#include "cameras/CameraManager.h"
#include "cameras/FirstPersonVehicleCamera.h"
#include "driving/IExhaustSmoke.h"
#include "driving/ILiftRouter.h"
#include "driving/ISwitchedWithEngine.h"
#include "driving/IVehicleAudioRegistry.h"
#include "driving/IVehicleInterfaceSwitch.h"
#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "player/SwipeCameraLook.h"
#include "player/ToggleDriveButton.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace game {

namespace {

// Puffs per pipe when the engine starts under the player.
constexpr int kColdStartPuffs = 10;

// The one exit handler of every vehicle: it always gets the player out of the vehicle they are in, so
// vehicles sharing one exit button on a shared driving canvas leave a single working handler on it.
void SharedExitHandler(engine::Engine& engine) {
    VehicleManager* roster = VehicleManager::Instance(engine).get();
    if (!roster) return;
    if (UniversalVehicleEnterExit* current = roster->currentVehicle.get()) current->BeginExit();
}

template <typename T>
void SetObjectActive(const engine::Ref<T>& ref, bool active) {
    if (!ref) return;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        ref->SetActive(active);
    } else {
        ref->gameObject().SetActive(active);
    }
}

VehicleManager* Roster(engine::Engine& engine) { return VehicleManager::Instance(engine).get(); }

// The scene's lift router and vehicle audio registry: the single ones there are, kept in the engine's registry.
ILiftRouter* LiftRouter(engine::Engine& engine) { return engine.registry().Single<ILiftRouter>().get(); }
IVehicleAudioRegistry* AudioRegistry(engine::Engine& engine) {
    return engine.registry().Single<IVehicleAudioRegistry>().get();
}

}  // namespace

// ---- set-up and per-frame checks ----

void UniversalVehicleEnterExit::Start() {
    FillPlayerReferences();
    ivc.Reset(gameObject().GetComponent<IVehicleController>());
    engineSwitchedController.Reset(dynamic_cast<engine::Behaviour*>(gameObject().GetComponent<ISwitchedWithEngine>()));
    soundSystem.Reset(gameObject().GetComponent<IVehicleSoundSystem>());

    if (exitButton) {
        exitButton->gameObject().SetActive(false);
        ReplaceHandlers(exitButton->onClick, [&engine = engine()] { SharedExitHandler(engine); });
    }
    SetObjectActive(closeDoorButton, false);
    SetControllerEnabled(false);
    SetObjectActive(vehicleCanvas, false);
    if (HasAnimatedDoor()) SetDoorRotationInstant(doorCloseZ);
    SetObjectActive(showBodyToggle, false);
    if (aiToggleButton) ReplaceHandlers(aiToggleButton->onClick, *this, &UniversalVehicleEnterExit::ToggleAIFromButton);
    isAIEnabled = aiEnabledByDefault;
    if (isAIEnabled && ivc && !isPlayerInside) {
        ivc->SetAIControl(true);
        StartDrivingItself();
    }
}

void UniversalVehicleEnterExit::FillPlayerReferences() {
    if (!player) player.Reset(engine().FindWithTag("Player"));
    if (player && !playerController) playerController.Reset(player->GetComponent<FPSMobileController>());
    if (!playerCamera) playerCamera.Reset(engine::Camera::main());
    if (player && !playerCanvas) playerCanvas.Reset(player->GetComponentInChildren<engine::Canvas>(true));
}

void UniversalVehicleEnterExit::Update() {
    VehicleManager* roster = Roster(engine());
    if (isPlayerInside || !roster || roster->currentVehicle) return;
    if (engine::Input::keyboardPresent() && engine::Input::GetKeyDown(engine::Key::E)) TryEnterNearestVehicle();
}

// 1 m up, as on the flat village ground; where the terrain stands higher (a hillside), 1 m above it, so that the
// vehicle is not put back inside the hill to fall through it again.
float UniversalVehicleEnterExit::RecoveryHeight(const engine::Vector3& position) const {
    float height = 1.0f;
    for (const engine::TerrainCollider* terrain : engine().FindObjectsOfType<engine::TerrainCollider>()) {
        float ground = 0.0f;
        if (terrain->SampleHeight(position, ground)) height = std::max(height, ground + 1.0f);
    }
    return height;
}

void UniversalVehicleEnterExit::LateUpdate() {
    const engine::Vector3 position = transform().position();
    if (position.y >= -5.0f) return;
    transform().SetPosition({position.x, RecoveryHeight(position), position.z});
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::kVector3Zero);
        body->SetAngularVelocity(engine::kVector3Zero);
    }
}

// ---- requests ----

void UniversalVehicleEnterExit::TryEnterNearestVehicle() {
    if (!player) return;
    const engine::Vector3 from = player->transform().position();
    UniversalVehicleEnterExit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (UniversalVehicleEnterExit* candidate : engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        if (!candidate || !candidate->IsAlive() || candidate->isPlayerInside || !candidate->enterPoint) continue;
        const float distance = glm::distance(from, candidate->enterPoint->position());
        if (distance < candidate->activationDistance && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best) best->TriggerEnterViaManager();
}

// A get-in asked for while any vehicle's entry or exit runs, or while the roster switches, is ignored rather
// than kept for the end of it. The roster's current vehicle alone cannot tell: the audio registry clears it as
// soon as an exit begins, and an entry started then would run alongside the exit, which goes on to show the
// on-foot camera on a player the entry has hidden and to clear the new current vehicle at its end (no camera,
// the player stuck inside). Ignored, because a second press that soon is nearly always a double press: kept
// for later, it would put the player straight back into the vehicle they had just asked to leave. A get-in
// works again once the exit has ended, half a second after the on-foot controls come back (the door closes
// meanwhile).
void UniversalVehicleEnterExit::TriggerEnterViaManager() {
    VehicleManager* roster = Roster(engine());
    if (isPlayerInside || !roster || roster->currentVehicle || roster->IsHandingOver()) return;
    BeginEnter();
}

void UniversalVehicleEnterExit::ForceSwitchToVehicle() { BeginEnter(); }

engine::SequenceHandle UniversalVehicleEnterExit::BeginEnter() {
    if (!enterRoutine.IsRunning()) enterRoutine = StartSequence(HandleEnterVehicle());
    return enterRoutine;
}

// A second exit request while one runs (the exit button stays visible until the controls come back) joins the
// running exit instead of setting the player down twice.
engine::SequenceHandle UniversalVehicleEnterExit::BeginExit() {
    if (!exitRoutine.IsRunning()) exitRoutine = StartSequence(HandleExitVehicle());
    return exitRoutine;
}

float UniversalVehicleEnterExit::GetDistanceToPlayer() const {
    if (!player || !enterPoint) return std::numeric_limits<float>::infinity();
    return glm::distance(player->transform().position(), enterPoint->position());
}

// ---- the entry sequence ----

// Everything before the door's wait happens inside the call that starts the entry, so every other vehicle's
// checks in the same frame already see this one as the roster's current vehicle.
engine::Sequence UniversalVehicleEnterExit::HandleEnterVehicle() {
    isPlayerInside = true;
    BecomeCurrentVehicle();
    DisableAllOtherVehicles();
    TellTowRodManager(true);
    HandLiftToRouter();
    StartEngineForPlayer();
    LiftAboveGround();
    if (HasAnimatedDoor()) {
        RotateDoorSmooth(doorOpenZ);
        co_await engine::WaitSeconds(0.5f);
    }
    HidePlayerAtEnterPoint();
    SwitchCamerasToVehicle();
    ShowDrivingControls();
}

void UniversalVehicleEnterExit::BecomeCurrentVehicle() {
    if (VehicleManager* roster = Roster(engine())) roster->currentVehicle.Reset(this);
}

void UniversalVehicleEnterExit::HandLiftToRouter() {
    if (ILiftRouter* lifts = LiftRouter(engine())) lifts->SetCurrentLiftOf(gameObject());
}

void UniversalVehicleEnterExit::StartEngineForPlayer() {
    if (!ivc) return;
    ivc->SetAIControl(false);
    ivc->StartEngine();
    SetEngineSwitchedControllerEnabled(true);
    StartSoundSystem(true);
    SetExhaustEngineOn(true);
    if (ToggleDriveButton* driveMode = ToggleDriveButton::Instance(engine()).get()) driveMode->SetVehicle(ivc.get());
}

// A vehicle resting below half a metre (sunk into the ground) is set at 1 m before the player gets in.
void UniversalVehicleEnterExit::LiftAboveGround() {
    const engine::Vector3 position = transform().position();
    if (position.y < 0.5f) transform().SetPosition({position.x, 1.0f, position.z});
}

// While driving, the player's object waits inactive at the entry point, so distances to the player measure
// from there.
void UniversalVehicleEnterExit::HidePlayerAtEnterPoint() {
    if (!player) return;
    if (enterPoint) player->transform().SetPositionAndRotation(enterPoint->position(), enterPoint->rotation());
    if (playerController) playerController->SetEnabled(false);
    player->SetActive(false);
}

void UniversalVehicleEnterExit::SwitchCamerasToVehicle() {
    CameraManager* cameras = CameraManager::Instance(engine()).get();
    if (!cameras) return;
    cameras->SwitchToVehicleCamera(vehicleTarget.get(), cameraDistance, cameraHeightOffset, cameraRotationSensitivity,
                                   cameraSmoothSpeed);
    cameras->BindSwitchCameraButtonIfFound();
    // The cab view is reached later through the camera manager's view toggle; it needs the eye point now.
    if (seatMountCamera && cameras->firstPersonCamera) {
        if (auto* cab = cameras->firstPersonCamera->GetComponent<FirstPersonVehicleCamera>()) {
            cab->seatMountPoint = seatMountCamera;
        }
    }
}

// The driving canvas and its buttons may be shared with other vehicles (quieted just before), so this
// vehicle's handlers go on them now.
void UniversalVehicleEnterExit::ShowDrivingControls() {
    if (playerCanvas) playerCanvas->SetEnabled(false);
    SetControllerEnabled(true);
    SetObjectActive(vehicleCanvas, true);
    SetObjectActive(attachDetachButtonUI, true);
    SetObjectActive(exitButton, true);
    if (closeDoorButton) {
        ReplaceHandlers(closeDoorButton->onClick, *this,
                        [](UniversalVehicleEnterExit& vehicle) { vehicle.RotateDoorSmooth(vehicle.doorCloseZ); });
        closeDoorButton->gameObject().SetActive(true);
    }
    if (showBodyToggle) {
        ReplaceHandlers(showBodyToggle->onValueChanged, *this, &UniversalVehicleEnterExit::OnBodyToggleChanged);
        showBodyToggle->SetIsOn(true);
        showBodyToggle->gameObject().SetActive(true);
    }
    SetObjectActive(tractorBody, true);
    SetObjectActive(aiToggleButton, false);
    // The scene's interface manager shows the steering panel of the stored scheme.
    if (auto* ui = engine().registry().Single<IVehicleInterfaceSwitch>().get()) ui->EnterVehicle();
}

// ---- the exit sequence ----

engine::Sequence UniversalVehicleEnterExit::HandleExitVehicle() {
    isPlayerInside = false;
    if (ILiftRouter* lifts = LiftRouter(engine())) lifts->ClearCurrentLift();
    StopEngineForPlayer();
    if (HasAnimatedDoor()) {
        RotateDoorSmooth(doorOpenZ);
        co_await engine::WaitSeconds(0.5f);
    }
    PlacePlayer(ExitSpot());
    co_await engine::NextFrame();
    if (playerController) playerController->AlignToGround();
    co_await engine::NextFrame();
    RestoreOnFootControls();
    HideDrivingControls();
    if (auto* ui = engine().registry().Single<IVehicleInterfaceSwitch>().get()) ui->ExitVehicle();
    if (HasAnimatedDoor()) {
        co_await engine::WaitSeconds(0.5f);
        RotateDoorSmooth(doorCloseZ);
    }
    LeaveRoster();
    TellTowRodManager(false);
    HandBackToAI();
    SetObjectActive(aiToggleButton, true);
}

void UniversalVehicleEnterExit::StopEngineForPlayer() {
    if (ivc) ivc->StopEngine();
    StopSoundSystem(true);
    SetEngineSwitchedControllerEnabled(false);
    SetExhaustEngineOn(false);
}

// One and a half metres to the vehicle's right of the entry point and one metre back, on whatever the ray
// from 2 m above meets first (the vehicle's own colliders included).
engine::Vector3 UniversalVehicleEnterExit::ExitSpot() const {
    const engine::Vector3 base = enterPoint ? enterPoint->position() : transform().position();
    const engine::Vector3 p = base + transform().right() * 1.5f - transform().forward() * 1.0f;
    engine::RaycastHit hit;
    engine::PhysicsWorld* physics = Facility<engine::PhysicsWorld>();
    if (physics && physics->Raycast(p + engine::Vector3{0.0f, 2.0f, 0.0f}, engine::kVector3Down, hit, 10.0f)) {
        return hit.point + engine::Vector3{0.0f, 0.1f, 0.0f};
    }
    return p + engine::Vector3{0.0f, 1.0f, 0.0f};
}

void UniversalVehicleEnterExit::PlacePlayer(const engine::Vector3& spot) {
    if (!player) return;
    player->SetActive(true);
    if (playerController) playerController->SetEnabled(false);
    const engine::Quaternion heading = engine::math::Euler(0.0f, transform().eulerAngles().y, 0.0f);
    auto* mover = player->GetComponent<engine::CharacterController>();
    if (mover) mover->SetEnabled(false);
    player->transform().SetPositionAndRotation(spot, heading);
    if (mover) mover->SetEnabled(true);
}

// The on-foot view looks level along the player's new heading.
void UniversalVehicleEnterExit::RestoreOnFootControls() {
    if (playerController) playerController->SetEnabled(true);
    if (CameraManager* cameras = CameraManager::Instance(engine()).get()) cameras->SwitchToPlayerCamera();
    if (playerCanvas) playerCanvas->SetEnabled(true);
    if (playerCamera) {
        if (auto* look = playerCamera->gameObject().GetComponent<SwipeCameraLook>()) look->ResetLookRotation();
    }
}

void UniversalVehicleEnterExit::HideDrivingControls() {
    SetControllerEnabled(false);
    SetObjectActive(vehicleCanvas, false);
    SetObjectActive(attachDetachButtonUI, false);
    SetObjectActive(exitButton, false);
    SetObjectActive(closeDoorButton, false);
    SetObjectActive(showBodyToggle, false);
}

// Only while the roster still names this vehicle: by the end of an exit it may name another one the player has
// since been put into, which must not be cleared from under them.
void UniversalVehicleEnterExit::LeaveRoster() {
    VehicleManager* roster = Roster(engine());
    if (roster && roster->currentVehicle.get() == this) roster->currentVehicle.Reset();
}

void UniversalVehicleEnterExit::HandBackToAI() {
    if (!ivc) return;
    ivc->SetAIControl(isAIEnabled);
    if (isAIEnabled) StartDrivingItself();
}

// ---- switches ----

void UniversalVehicleEnterExit::SetControllerEnabled(bool enabled) {
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(vehicleController.get())) behaviour->SetEnabled(enabled);
}

void UniversalVehicleEnterExit::SetEngineSwitchedControllerEnabled(bool enabled) {
    if (engineSwitchedController) engineSwitchedController->SetEnabled(enabled);
}

void UniversalVehicleEnterExit::StartDrivingItself() {
    if (ivc) ivc->StartEngine();
    SetControllerEnabled(true);
    SetEngineSwitchedControllerEnabled(true);
    StartSoundSystem(false);
}

void UniversalVehicleEnterExit::StopDrivingItself() {
    if (ivc) ivc->StopEngine();
    SetControllerEnabled(false);
    SetEngineSwitchedControllerEnabled(false);
    StopSoundSystem(false);
}

// ---- calls into the components of other areas ----
// The vehicle sound system and the exhaust smoke are found on the vehicle through their interfaces of the
// driving core, the audio registry in the engine's registry, the tow-rod manager through its own interface.

void UniversalVehicleEnterExit::StartSoundSystem(bool forPlayer) {
    if (!soundSystem) return;
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(soundSystem.get())) behaviour->SetEnabled(true);
    soundSystem->StartEngine();
    if (!forPlayer) return;
    if (IVehicleAudioRegistry* registry = AudioRegistry(engine())) registry->OnPlayerEnterVehicle(soundSystem.get());
}

// The registry hears first, so it can still tell this vehicle's sound system from the others.
void UniversalVehicleEnterExit::StopSoundSystem(bool forPlayer) {
    if (!soundSystem) return;
    if (forPlayer) {
        if (IVehicleAudioRegistry* registry = AudioRegistry(engine())) registry->OnPlayerExitVehicle(soundSystem.get());
    }
    soundSystem->StopEngine();
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(soundSystem.get())) behaviour->SetEnabled(false);
}

void UniversalVehicleEnterExit::SetExhaustEngineOn(bool on) {
    IExhaustSmoke* smoke = gameObject().GetComponent<IExhaustSmoke>();
    if (!smoke) return;
    smoke->SetEngineOn(on);
    smoke->UpdateEmissionState();
    if (on) smoke->EmitColdStartBurst(kColdStartPuffs);
}

void UniversalVehicleEnterExit::TellTowRodManager(bool entered) {
    ITowRodManager* rod = attachDetachManager.get();
    if (!rod) return;
    if (entered) {
        rod->OnPlayerEnteredVehicle(gameObject().name());
    } else {
        rod->OnPlayerExitedVehicle();
    }
}

// ---- doors ----

void UniversalVehicleEnterExit::RotateDoorSmooth(float targetZ) {
    doorRoutine.Stop();
    doorRoutine = StartSequence(SmoothRotateDoor(targetZ));
}

// A new swing starts from wherever the door stands, so one that interrupts another carries on smoothly.
engine::Sequence UniversalVehicleEnterExit::SmoothRotateDoor(float targetZ) {
    if (!carDoor) co_return;
    const engine::Quaternion start = carDoor->localRotation();
    const engine::Quaternion end = engine::math::Euler(-90.0f, 0.0f, targetZ);
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine().time().deltaTime * doorSmoothSpeed;
        if (!carDoor) co_return;
        carDoor->SetLocalRotation(engine::math::Nlerp(start, end, engine::math::Clamp01(t)));
        co_await engine::NextFrame();
    }
    if (carDoor) carDoor->SetLocalRotation(end);
    doorRoutine.Reset();
    if (targetZ == doorCloseZ && closeDoorButton) closeDoorButton->gameObject().SetActive(false);
}

void UniversalVehicleEnterExit::SetDoorRotationInstant(float targetZ) {
    if (carDoor) carDoor->SetLocalRotation(engine::math::Euler(-90.0f, 0.0f, targetZ));
}

// ---- body shell, AI button, other vehicles ----

void UniversalVehicleEnterExit::OnBodyToggleChanged(bool isVisible) {
    if (tractorBody) tractorBody->SetActive(isVisible);
}

// One global switch: every vehicle takes the pressed vehicle's flipped flag; parked ones start or stop
// driving themselves together; the one the player is in only leaves AI control.
void UniversalVehicleEnterExit::ToggleAIFromButton() {
    isAIEnabled = !isAIEnabled;
    const bool flag = isAIEnabled;
    for (UniversalVehicleEnterExit* vehicle : engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        if (!vehicle->ivc) continue;
        vehicle->isAIEnabled = flag;
        const bool drive = flag && !vehicle->isPlayerInside;
        vehicle->ivc->SetAIControl(drive);
        if (drive) {
            vehicle->StartDrivingItself();
        } else if (!vehicle->isPlayerInside) {
            vehicle->StopDrivingItself();
        }
    }
}

void UniversalVehicleEnterExit::DisableAllOtherVehicles() {
    for (UniversalVehicleEnterExit* vehicle : engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        if (vehicle == this || vehicle->isPlayerInside) continue;
        vehicle->SetControllerEnabled(false);
        SetObjectActive(vehicle->vehicleCanvas, false);
        SetObjectActive(vehicle->exitButton, false);
        SetObjectActive(vehicle->closeDoorButton, false);
        SetObjectActive(vehicle->showBodyToggle, false);
        if (vehicle->ivc) vehicle->ivc->SetAIControl(vehicle->isAIEnabled);
    }
}

void UniversalVehicleEnterExit::Reflect(engine::TypeBuilder<UniversalVehicleEnterExit>& type) {
    using U = UniversalVehicleEnterExit;
    type.Field("player", &U::player)
        .Field("playerController", &U::playerController)
        .Field("playerCamera", &U::playerCamera)
        .Field("playerCanvas", &U::playerCanvas)
        .Field("vehicleController", &U::vehicleController)
        .Field("vehicleCanvas", &U::vehicleCanvas)
        .Field("tractorBody", &U::tractorBody)
        .Field("showBodyToggle", &U::showBodyToggle)
        .Field("exitButton", &U::exitButton)
        .Field("closeDoorButton", &U::closeDoorButton)
        .Field("phoneToggleButton", &U::phoneToggleButton)
        .Field("aiEnabledByDefault", &U::aiEnabledByDefault)
        .Field("aiToggleButton", &U::aiToggleButton)
        .Field("attachDetachManager", &U::attachDetachManager)
        .Field("attachDetachButtonUI", &U::attachDetachButtonUI)
        .Field("enterPoint", &U::enterPoint)
        .Field("activationDistance", &U::activationDistance)
        .Field("hasDoor", &U::hasDoor)
        .Field("carDoor", &U::carDoor)
        .Field("doorOpenZ", &U::doorOpenZ)
        .Field("doorCloseZ", &U::doorCloseZ)
        .Field("doorSmoothSpeed", &U::doorSmoothSpeed)
        .Field("vehicleTarget", &U::vehicleTarget)
        .Field("seatMountCamera", &U::seatMountCamera)
        .Field("cameraDistance", &U::cameraDistance)
        .Field("cameraHeightOffset", &U::cameraHeightOffset)
        .Field("cameraRotationSensitivity", &U::cameraRotationSensitivity)
        .Field("cameraSmoothSpeed", &U::cameraSmoothSpeed)
        .Method("TryEnterNearestVehicle", &U::TryEnterNearestVehicle)
        .Method("TriggerEnterViaManager", &U::TriggerEnterViaManager)
        .Method("ForceSwitchToVehicle", &U::ForceSwitchToVehicle)
        .Method("HandleEnterVehicle", &U::HandleEnterVehicle)
        .Method("HandleExitVehicle", &U::HandleExitVehicle)
        .Method("RotateDoorSmooth", &U::RotateDoorSmooth)
        .Method("SetDoorRotationInstant", &U::SetDoorRotationInstant)
        .Method("OnBodyToggleChanged", &U::OnBodyToggleChanged)
        .Method("ToggleAIFromButton", &U::ToggleAIFromButton)
        .Method("DisableAllOtherVehicles", &U::DisableAllOtherVehicles);
}

ENGINE_REGISTER_AS(UniversalVehicleEnterExit, "UniversalVehicleEnterExit")

}  // namespace game
