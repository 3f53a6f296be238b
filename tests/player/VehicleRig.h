// The on-foot world with what getting in and out needs: the roster, the camera manager with the three
// cameras and the switch button, the lift router, a shared driving canvas (exit, close-door, body toggle,
// tow controls), the AI button on the on-foot canvas, and tractors with entry components made on request.
#pragma once

#include "OnFootRig.h"
#include "cameras/CameraManager.h"
#include "cameras/FirstPersonVehicleCamera.h"
#include "cameras/ThirdPersonCamera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerDriving.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "vehicles/tractor/LiftManager.h"
#include "vehicles/tractor/PlayerVehicleManager.h"

namespace game::testing {

// Extends the on-foot world with the vehicle side: managers and cameras, one driving canvas, and a
// factory that builds tractors wired to both canvases. A test constructs the rig, asks for the
// tractors it needs, then steps frames with the inherited methods. The returned parts are plain
// pointers into the rig's world, so they go stale once a test destroys the tractor. Controls are
// shared by all tractors, while the door, body, entry point and camera mounts belong to each one.
struct TractorParts {
    engine::GameObject* root = nullptr;
    AdvancedTractorController* controller = nullptr;
    UniversalVehicleEnterExit* entry = nullptr;
    // Stays null for a tractor built without a door.
    engine::Transform* door = nullptr;
    engine::GameObject* body = nullptr;
};

// The base constructor runs first with its default position, so the player stands at the origin
// and the on-foot canvas already exists when the AI button is put on it.
struct VehicleRig : OnFootRig {
    VehicleRig() {
        roster = &world.CreateObject("VehicleManager").AddComponent<VehicleManager>();
        world.CreateObject("PlayerDriving").AddComponent<PlayerDriving>();
        lifts = &world.CreateObject("PlayerVehicleManager").AddComponent<PlayerVehicleManager>();
        cameras = &world.CreateObject("CameraManager").AddComponent<CameraManager>();
        thirdCamera = &world.CreateObject("VehicleCameraThirdPerson");
        orbit = &thirdCamera->AddComponent<ThirdPersonCamera>();
        // Both vehicle cameras start inactive, which leaves the on-foot PlayerCamera as the active
        // one until something switches view.
        thirdCamera->SetActive(false);
        cabCamera = &world.CreateObject("FirstPersonCamera");
        cab = &cabCamera->AddComponent<FirstPersonVehicleCamera>();
        cabCamera->SetActive(false);

        driving = &world.CreateObject("DrivingCanvas");
        driving->AddComponent<engine::Canvas>();
        driving->AddComponent<engine::RectTransform>();
        // The driving controls stand in a row 150 apart and 120 wide, which leaves gaps of 30.
        exit = &Control("ExitButton", {-800.0f, 400.0f}).AddComponent<engine::Button>();
        closeDoor = &Control("CloseDoorButton", {-650.0f, 400.0f}).AddComponent<engine::Button>();
        bodyToggle = &Control("TractorBodyToggle", {-500.0f, 400.0f}).AddComponent<engine::Toggle>();
        switchView = &Control("SwitchCameraButton", {-350.0f, 400.0f}).AddComponent<engine::Button>();
        towControls = &Control("TowControls", {-200.0f, 400.0f});
        // Same place as the exit button but on the on-foot canvas, so the two overlap on screen if
        // both canvases show.
        aiButton = &Widget("AIButton", {-800.0f, 400.0f}, {120.0f, 120.0f}).AddComponent<engine::Button>();
    }

    // Counterpart of Widget for the driving canvas, with a fixed size. It needs `driving` to be
    // set, so the constructor creates that canvas before the first call.
    engine::GameObject& Control(const std::string& name, engine::Vector2 at) {
        engine::GameObject& object = world.CreateObject(name, &driving->transform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = at;
        rect.sizeDelta = {120.0f, 120.0f};
        object.AddComponent<engine::Image>();
        return object;
    }

    // A tractor at `at` facing `heading` (degrees): body, collider, drive controller and lift, an entry point
    // 1.5 m to its right, a door hinge, the "Model" shell, the camera target and the cab eye point.
    TractorParts Tractor(const std::string& name, engine::Vector3 at, float heading = 0.0f, bool withDoor = true) {
        TractorParts parts;
        parts.root = &world.CreateObject(name);
        // The parts below are children with local offsets, so they turn with the heading: at 90
        // degrees the entry point of a tractor at the origin lies at (0, 0, -1.5).
        parts.root->transform().SetPositionAndRotation(at, engine::math::Euler(0.0f, heading, 0.0f));
        parts.root->AddComponent<engine::Rigidbody>().mass = 2500.0f;
        auto& hull = parts.root->AddComponent<engine::BoxCollider>();
        hull.size = {1.6f, 1.0f, 3.0f};
        // Half the 1 m height, so the hull's underside is level with the tractor's origin and a
        // tractor placed at y = 0 starts resting on the ground.
        hull.center = {0.0f, 0.5f, 0.0f};
        parts.controller = &parts.root->AddComponent<AdvancedTractorController>();
        parts.root->AddComponent<LiftManager>();
        auto& entry = parts.root->AddComponent<UniversalVehicleEnterExit>();
        parts.entry = &entry;
        // This and the references below are set after AddComponent returns, so they are in place
        // before the next frame but not while the component is being added. The roster tests clear
        // this one to get a vehicle that is never listed.
        entry.vehicleController = parts.controller;
        entry.vehicleCanvas = driving->GetComponent<engine::Canvas>();
        entry.playerCanvas = canvas->GetComponent<engine::Canvas>();
        // The same button objects go to every tractor, so a test with several vehicles has one
        // exit button, not one per vehicle.
        entry.exitButton = exit;
        entry.closeDoorButton = closeDoor;
        entry.showBodyToggle = bodyToggle;
        entry.aiToggleButton = aiButton;
        entry.attachDetachButtonUI = towControls;
        // The hull reaches 0.8 m to the side, so this point is 0.7 m clear of it. Tests may move
        // it to change which vehicle is nearest.
        entry.enterPoint = &Part(parts.root, "EnterPoint", {1.5f, 0.0f, 0.0f});
        entry.hasDoor = withDoor;
        // The hinge lies on the hull's left face (1.6 / 2 = 0.8), opposite the entry point.
        // Without a door no hinge is made, and the roster tests count on that to finish each
        // switch within a few frames.
        if (withDoor) entry.carDoor = parts.door = &Part(parts.root, "DoorHinge", {-0.8f, 1.0f, 0.5f});
        parts.body = &Part(parts.root, "Model", {0.0f, 0.0f, 0.0f}).gameObject();
        entry.tractorBody = parts.body;
        entry.vehicleTarget = &Part(parts.root, "CameraTarget", {0.0f, 1.0f, 0.0f});
        entry.seatMountCamera = &Part(parts.root, "SeatCamera", {0.0f, 2.2f, 0.2f});
        return parts;
    }
    // `local` is relative to the root, so the root's position and heading carry over to the part.
    engine::Transform& Part(engine::GameObject* root, const std::string& name, engine::Vector3 local) {
        engine::Transform& part = world.CreateObject(name, &root->transform()).transform();
        part.SetLocalPosition(local);
        return part;
    }

    // The key is down for exactly one frame. The release is injected but not stepped, so the
    // caller's next Frame is the first to run with the key up.
    void PressKey(engine::Key key) {
        input->InjectKey(key, true);
        Frame();
        input->InjectKey(key, false);
    }

    VehicleManager* roster = nullptr;
    PlayerVehicleManager* lifts = nullptr;
    CameraManager* cameras = nullptr;
    engine::GameObject* thirdCamera = nullptr;
    ThirdPersonCamera* orbit = nullptr;
    engine::GameObject* cabCamera = nullptr;
    FirstPersonVehicleCamera* cab = nullptr;
    engine::GameObject* driving = nullptr;
    engine::Button* exit = nullptr;
    engine::Button* closeDoor = nullptr;
    engine::Toggle* bodyToggle = nullptr;
    engine::Button* switchView = nullptr;
    engine::GameObject* towControls = nullptr;
    engine::Button* aiButton = nullptr;
};

}  // namespace game::testing
