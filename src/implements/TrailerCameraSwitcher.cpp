// The trailer camera switch: hands the trailer's follow target and settings to the camera manager.
#include "implements/TrailerCameraSwitcher.h"

#include "cameras/CameraManager.h"
#include "platform/core/Log.h"

namespace game {

// Points the vehicle camera at a trailer on request. SwitchCamera looks up the camera manager,
// then checks the follow target, and passes the target with the four settings in a single call. If
// either is absent it logs a warning and returns before asking for any camera change.
void TrailerCameraSwitcher::SwitchCamera() {
    CameraManager* cameras = CameraManager::Instance(engine()).get();
    if (!cameras) {
        engine::log::Warning("❌ CameraManager.Instance is null.");
        return;
    }
    if (!cameraFollowTarget) {
        engine::log::Warning("❌ TrailerCameraSwitcher: cameraFollowTarget is not assigned.");
        return;
    }
    // The settings are handed over only here, so after editing a field call SwitchCamera again to
    // pass on the new value.
    cameras->SwitchToVehicleCamera(cameraFollowTarget.get(), cameraDistance, cameraHeightOffset,
                                   cameraRotationSensitivity, cameraSmoothSpeed);
    engine::log::Info("✅ Switched camera to trailer.");
}

void TrailerCameraSwitcher::Reflect(engine::TypeBuilder<TrailerCameraSwitcher>& type) {
    type.Field("cameraFollowTarget", &TrailerCameraSwitcher::cameraFollowTarget)
        .Field("cameraDistance", &TrailerCameraSwitcher::cameraDistance)
        .Field("cameraHeightOffset", &TrailerCameraSwitcher::cameraHeightOffset)
        .Field("cameraRotationSensitivity", &TrailerCameraSwitcher::cameraRotationSensitivity)
        .Field("cameraSmoothSpeed", &TrailerCameraSwitcher::cameraSmoothSpeed)
        .Method("SwitchCamera", &TrailerCameraSwitcher::SwitchCamera);
}

ENGINE_REGISTER_AS(TrailerCameraSwitcher, "TrailerCameraSwitcher")

}  // namespace game
