// Finding, switching and binding of the scene's cameras.
#include "cameras/CameraManager.h"

#include "cameras/FirstPersonVehicleCamera.h"
#include "cameras/ThirdPersonCamera.h"
#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"

namespace game {

// Keeps one manager alive across scene loads and decides which camera object is active. Awake
// claims the shared reference and registers a load listener, which starts a sequence that looks up
// the new scene's cameras and then its button. The switches and the toggle run RebindCameras
// first, so a missing reference gets another lookup before it is used. Entering a vehicle view
// also hands that camera its target or seat, and the button's click leads to ToggleVehicleView.
engine::Ref<CameraManager>& CameraManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<CameraManager>();
}

namespace {

// Passes over a missing camera, so callers can switch objects off without a check of their own.
void SetActiveIfPresent(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void CameraManager::Awake() {
    // A second manager destroys its object and returns before it takes the reference or adds a
    // listener; the comparison with this lets the current holder through.
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<CameraManager>(this);
    // Kept from the root down, so the manager may sit below a parent object.
    engine().DontDestroyOnLoad(transform().root().gameObject());
    // The listener holds a Ref and reads it at each load, so a manager destroyed in the meantime
    // starts no sequence.
    const engine::Ref<CameraManager> self(this);
    engine::SceneManager::AddSceneLoadedListener(
        [self](engine::Scene&, engine::LoadSceneMode) {
            if (CameraManager* manager = self.get()) manager->StartSequence(manager->RebindAfterSceneLoad());
        },
        this);
}

// Two frames let the new scene's objects finish their own creation and first-frame work before the search.
engine::Sequence CameraManager::RebindAfterSceneLoad() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    RebindCameras();
    BindSwitchCameraButtonIfFound();
}

// The filter shared by the searches by name, by type and for the button. The scene pointer is
// tested before isLoaded is read through it.
bool CameraManager::IsSceneObject(const engine::GameObject& object) const {
    return object.hideFlags() == engine::HideFlags::None && object.scene() && object.scene()->isLoaded &&
           !object.IsTemplate();
}

engine::GameObject* CameraManager::FindInactiveGOByName(const std::string& name) const {
    for (engine::GameObject* object : engine().AllObjects()) {
        if (object->name() == name && IsSceneObject(*object)) return object;
    }
    return nullptr;
}

void CameraManager::RebindCameras() {
    // Only empty references are looked up, so a camera assigned in the scene wins over a namesake,
    // and no search runs once all three are set.
    if (!playerCamera) playerCamera.Reset(FindInactiveGOByName("PlayerCamera"));
    if (!vehicleCamera) vehicleCamera.Reset(FindInactiveGOByName("VehicleCameraThirdPerson"));
    if (!firstPersonCamera) firstPersonCamera.Reset(FindInactiveGOByName("FirstPersonCamera"));
    // When the name finds nothing, the first scene object carrying the cab script serves, whatever
    // it is called.
    if (!firstPersonCamera) {
        for (FirstPersonVehicleCamera* cab : engine().FindObjectsOfTypeAll<FirstPersonVehicleCamera>()) {
            if (!IsSceneObject(cab->gameObject())) continue;
            firstPersonCamera.Reset(&cab->gameObject());
            engine::log::Info("✅ FirstPersonCamera assigned via FirstPersonVehicleCamera script.");
            break;
        }
    }
    if (!playerCamera) engine::log::Warning("⚠ PlayerCamera not found.");
    if (!vehicleCamera) engine::log::Warning("⚠ VehicleCameraThirdPerson not found.");
    if (!firstPersonCamera) engine::log::Warning("⚠ FirstPersonCamera not found.");
}

// The vehicle cameras go off before the on-foot camera comes on, so that no two cameras (and the audio
// listeners on them) are live at once, even within this call.
void CameraManager::SwitchToPlayerCamera() {
    RebindCameras();
    SetActiveIfPresent(playerCamera, true);
    SetActiveIfPresent(vehicleCamera, false);
    SetActiveIfPresent(firstPersonCamera, false);
}

void CameraManager::SwitchToVehicleCamera(engine::Transform* followTarget, float distance, float heightOffset,
                                          float sensitivity, float smoothSpeed) {
    RebindCameras();
    // Checked before anything is switched off, so the current view stays on when there is no
    // third-person camera.
    if (!vehicleCamera) {
        engine::log::Warning("⚠ VehicleCameraThirdPerson is missing.");
        return;
    }
    SetActiveIfPresent(playerCamera, false);
    SetActiveIfPresent(firstPersonCamera, false);
    vehicleCamera->SetActive(true);
    ThirdPersonCamera* orbit = vehicleCamera->GetComponent<ThirdPersonCamera>();
    // The camera is already showing at this point; without a script or a live target it keeps its
    // earlier target and settings.
    if (!orbit || !followTarget || !followTarget->IsAlive()) {
        engine::log::Warning("⚠ ThirdPersonCamera script not found or follow target is null.");
        return;
    }
    orbit->SetTarget(followTarget);
    // The distance is negated to stand behind the target: distance 8 and height 3 give (0, 3, -8),
    // which the orbit camera then turns by its pitch and yaw.
    orbit->offset = {0.0f, heightOffset, -distance};
    orbit->rotationSpeed = sensitivity;
    orbit->followSmooth = smoothSpeed;
}

void CameraManager::SwitchToFirstPersonCamera(engine::Transform* seatMountPoint) {
    RebindCameras();
    SetActiveIfPresent(playerCamera, false);
    SetActiveIfPresent(vehicleCamera, false);
    if (!firstPersonCamera) return;
    firstPersonCamera->SetActive(true);
    auto* cab = firstPersonCamera->GetComponent<FirstPersonVehicleCamera>();
    // A null seat leaves the earlier mount in place.
    if (cab && seatMountPoint) cab->seatMountPoint.Reset(seatMountPoint);
}

void CameraManager::ToggleVehicleView() {
    RebindCameras();
    // Both must exist, or a flip could switch off the only view showing.
    if (!firstPersonCamera || !vehicleCamera) {
        engine::log::Warning("⚠ Cannot toggle view — camera references missing.");
        return;
    }
    // The cab's state alone decides both: if it is on, the third-person camera takes over;
    // otherwise, even with both off, the cab comes on.
    const bool cabActive = firstPersonCamera->activeSelf();
    firstPersonCamera->SetActive(!cabActive);
    vehicleCamera->SetActive(cabActive);
}

void CameraManager::BindSwitchCameraButtonIfFound() {
    const char* message = "✅ SwitchCameraButton bound from inspector.";
    if (!switchCameraButton) {
        engine::Button* found = nullptr;
        for (engine::GameObject* object : engine().AllObjects()) {
            if (object->name() != "SwitchCameraButton" || !IsSceneObject(*object)) continue;
            // An object with the right name but no Button does not end the search.
            if ((found = object->GetComponent<engine::Button>())) break;
        }
        if (!found) {
            engine::log::Warning("⚠ SwitchCameraButton not found in scene.");
            return;
        }
        switchCameraButton.Reset(found);
        message = "✅ SwitchCameraButton auto-bound at runtime.";
    }
    // Runs for an assigned button too, and again after each load. Handlers are replaced because a
    // second one would flip the view back within the same click.
    ReplaceHandlers(switchCameraButton->onClick, *this, &CameraManager::ToggleVehicleView);
    engine::log::Info("{}", message);
}

void CameraManager::Reflect(engine::TypeBuilder<CameraManager>& type) {
    type.Field("playerCamera", &CameraManager::playerCamera)
        .Field("vehicleCamera", &CameraManager::vehicleCamera)
        .Field("firstPersonCamera", &CameraManager::firstPersonCamera)
        .Field("switchCameraButton", &CameraManager::switchCameraButton)
        .Method("SwitchToPlayerCamera", &CameraManager::SwitchToPlayerCamera)
        .Method("ToggleVehicleView", &CameraManager::ToggleVehicleView)
        .Method("ResetCamera", &CameraManager::ResetCamera)
        .Method("RebindCameras", &CameraManager::RebindCameras)
        .Method("BindSwitchCameraButtonIfFound", &CameraManager::BindSwitchCameraButtonIfFound);
}

ENGINE_REGISTER_AS(CameraManager, "CameraManager")

}  // namespace game
