// The one camera manager of the game: it survives scene loads, finds each scene's on-foot, third-person and
// cab cameras by name (inactive ones included), switches between them, hands the vehicle cameras their
// target, and binds the view-switch button. Its references belong to one scene; after a load they read as
// missing and are found again two frames later, or at the start of any switch.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

#include <string>

namespace game {

class CameraManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CameraManager, engine::Behaviour)

    // The live manager; missing while there is none. Later copies destroy their whole object at creation.
    // Kept in the engine's registry.
    static engine::Ref<CameraManager>& Instance(engine::Engine& engine);

    engine::Ref<engine::GameObject> playerCamera;       // "PlayerCamera"
    engine::Ref<engine::GameObject> vehicleCamera;      // "VehicleCameraThirdPerson"
    engine::Ref<engine::GameObject> firstPersonCamera;  // "FirstPersonCamera"
    engine::Ref<engine::Button> switchCameraButton;     // "SwitchCameraButton"

    void SwitchToPlayerCamera();
    // Shows the third-person camera orbiting `followTarget` at (0, heightOffset, -distance) metres, with
    // `sensitivity` degrees per pixel of drag and `smoothSpeed` handed on.
    void SwitchToVehicleCamera(engine::Transform* followTarget, float distance, float heightOffset, float sensitivity,
                               float smoothSpeed);
    void SwitchToFirstPersonCamera(engine::Transform* seatMountPoint);
    // Flips between the third-person and the cab camera; the on-foot camera is left alone.
    void ToggleVehicleView();
    void ResetCamera() { SwitchToPlayerCamera(); }
    // Finds every missing camera again; present ones are kept.
    void RebindCameras();
    // Keeps or finds the view-switch button and leaves exactly one code-attached ToggleVehicleView on it.
    void BindSwitchCameraButtonIfFound();
    // The first scene object named exactly `name`, active or not, with no hide flags, in a loaded scene
    // (templates never); nullptr when none.
    engine::GameObject* FindInactiveGOByName(const std::string& name) const;

    static void Reflect(engine::TypeBuilder<CameraManager>& type);

protected:
    void Awake() override;

private:
    engine::Sequence RebindAfterSceneLoad();
    bool IsSceneObject(const engine::GameObject& object) const;
};

}  // namespace game
