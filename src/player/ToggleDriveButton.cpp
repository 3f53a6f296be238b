// The drive-mode button and its delayed start-up searches.
#include "player/ToggleDriveButton.h"

#include "cameras/CameraManager.h"
#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>

#include <limits>

namespace game {

// Keeps one drive-mode button reachable through the engine's registry and ties it to a current
// vehicle. Awake claims the registry entries, then Start binds the click and schedules two delayed
// calls: a camera rebind that reschedules itself until it succeeds, and a single vehicle search
// that needs the camera found by then. The search ends in SetVehicle, the same entry point other
// code uses to change the vehicle, and both it and a click finish by refreshing the caption.
engine::Ref<ToggleDriveButton>& ToggleDriveButton::Instance(engine::Engine& engine) {
    return engine.registry().Single<ToggleDriveButton>();
}

namespace {

std::string TextOf(IVehicleController* vehicle) {
    // The interface is cast across to the engine's object type; a null pointer, or a vehicle that
    // is not such an object, yields "None".
    if (auto* object = dynamic_cast<engine::Object*>(vehicle)) return object->ToString();
    return "None";
}

}  // namespace

void ToggleDriveButton::Awake() {
    // A duplicate returns before touching the registry, so the first button stays registered under
    // both types.
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<ToggleDriveButton>(this);
    engine().registry().Single<IDriveModeButton>() = engine::Ref<IDriveModeButton>(this);
    engine::log::Info("✅ ToggleDriveButton Instance assigned");
}

void ToggleDriveButton::Start() {
    if (toggleButton) {
        ReplaceHandlers(toggleButton->onClick, *this, &ToggleDriveButton::OnToggleDrive);
    } else {
        engine::log::Warning("❌ Toggle button is not assigned in the inspector.");
    }
    Invoke("TryRebindCamera", 0.25f);
    Invoke("FindInitialVehicle", 1.0f);
}

void ToggleDriveButton::OnToggleDrive() {
    IVehicleController* vehicle = currentVehicle.get();
    if (!vehicle) {
        engine::log::Warning("❌ No vehicle assigned to toggle.");
        return;
    }
    // The mode must flip before the caption is refreshed, because the text is read back from
    // Is4WD.
    vehicle->ToggleDriveMode();
    UpdateButtonText();
}

void ToggleDriveButton::UpdateButtonText() {
    if (!toggleText) {
        engine::log::Warning("⚠ Toggle text is not assigned.");
        return;
    }
    IVehicleController* vehicle = currentVehicle.get();
    toggleText->text = !vehicle ? "No Vehicle" : vehicle->Is4WD() ? "4WD" : "RWD";
}

// Retries without limit: the camera manager may come from an earlier scene or appear late in this one.
void ToggleDriveButton::TryRebindCamera() {
    if (CameraManager* cameras = CameraManager::Instance(engine()).get()) {
        cameras->RebindCameras();
        // Tested after the rebind, so a camera picked up by this very attempt already ends the
        // retries.
        if (cameras->playerCamera) {
            engine::log::Info("✅ PlayerCamera found via CameraManager.");
            return;
        }
        engine::log::Warning("⚠ PlayerCamera not found. Will retry...");
    } else {
        engine::log::Warning("⚠ CameraManager.Instance is null.");
    }
    Invoke("TryRebindCamera", 0.5f);
}

void ToggleDriveButton::FindInitialVehicle() {
    CameraManager* cameras = CameraManager::Instance(engine()).get();
    if (!cameras || !cameras->playerCamera) {
        engine::log::Warning("⚠ No player camera available to find vehicles.");
        return;
    }
    const engine::Vector3 p = cameras->playerCamera->transform().position();
    IVehicleController* best = nullptr;
    // Starting at infinity lets the first live vehicle win at whatever finite distance. With
    // distances 8, 3 and 3 the second is kept, since an equal distance does not replace it.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (IVehicleController* vehicle : engine().FindObjectsOfType<IVehicleController>()) {
        // Position and liveness come from the component side of the object, so a vehicle that is
        // not a component is skipped.
        auto* component = dynamic_cast<engine::Component*>(vehicle);
        if (!component || !component->IsAlive()) continue;
        const float distance = glm::distance(p, component->transform().position());
        if (distance < bestDistance) {
            best = vehicle;
            bestDistance = distance;
        }
    }
    if (!best) {
        engine::log::Warning("❌ No vehicle found near player camera.");
        return;
    }
    SetVehicle(best);
    engine::log::Info("✅ Vehicle detected near camera: {0}", TextOf(best));
}

void ToggleDriveButton::SetVehicle(IVehicleController* vehicle) {
    // Null is accepted: the log then says "None" and the caption "No Vehicle".
    currentVehicle.Reset(vehicle);
    engine::log::Info("[ToggleDriveButton] Vehicle updated: {0}", TextOf(vehicle));
    UpdateButtonText();
}

void ToggleDriveButton::Reflect(engine::TypeBuilder<ToggleDriveButton>& type) {
    // The names of the two delayed methods must match the strings passed to Invoke.
    type.Field("toggleButton", &ToggleDriveButton::toggleButton)
        .Field("toggleText", &ToggleDriveButton::toggleText)
        .Method("OnToggleDrive", &ToggleDriveButton::OnToggleDrive)
        .Method("UpdateButtonText", &ToggleDriveButton::UpdateButtonText)
        .Method("TryRebindCamera", &ToggleDriveButton::TryRebindCamera)
        .Method("FindInitialVehicle", &ToggleDriveButton::FindInitialVehicle);
}

ENGINE_REGISTER_AS(ToggleDriveButton, "ToggleDriveButton")

}  // namespace game
