// The camera manager: finding cameras (inactive ones, never templates), switching, the view toggle, the one
// handler on the switch button, surviving scene loads and re-finding the new scene's cameras.
#include "cameras/CameraManager.h"
#include "cameras/FirstPersonVehicleCamera.h"
#include "cameras/SimpleCameraSwitcher.h"
#include "cameras/ThirdPersonCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

// Each test gets a world and log capture of its own, and the tests read the manager's work back
// through three things: the cameras' active flags, the orbit camera's fields and the captured log
// text. BuildCameras lays out the scene and Manager then adds the manager, after which the tests
// call its methods directly, with no frame run. Only the scene-load test goes another way: it
// reads its objects from temporary scene files and runs frames, because the rebinding there waits
// for them.
class CameraManagerTest : public ::testing::Test {
protected:
    CameraManagerTest() { engine::log::SetConsoleEnabled(false); }
    ~CameraManagerTest() override { engine::log::SetConsoleEnabled(true); }

    // The three cameras of a scene, the vehicle cameras inactive, and the switch button.
    void BuildCameras() {
        // These pointers only observe objects that the world owns. They stay null until this
        // method runs, so a test that skips it must create and hold its own objects.
        player = &world.CreateObject("PlayerCamera");
        third = &world.CreateObject("VehicleCameraThirdPerson");
        orbit = &third->AddComponent<ThirdPersonCamera>();
        third->SetActive(false);
        cab = &world.CreateObject("FirstPersonCamera");
        cab->AddComponent<FirstPersonVehicleCamera>();
        cab->SetActive(false);
        button = &world.CreateObject("SwitchCameraButton").AddComponent<engine::Button>();
    }
    // A manager in a world without a scene manager (its one warning about that is cleared).
    CameraManager& Manager() {
        CameraManager& manager = world.CreateObject("CameraManager").AddComponent<CameraManager>();
        // Clearing here lets a test compare the whole log with an exact list, but it also drops
        // whatever else was logged while the component was added. Messages a test wants to see
        // must come from later calls.
        log.Clear();
        return manager;
    }

    engine::Engine world;
    engine::LogCapture log;
    engine::GameObject* player = nullptr;
    engine::GameObject* third = nullptr;
    engine::GameObject* cab = nullptr;
    ThirdPersonCamera* orbit = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(CameraManagerTest, FindsInactiveCamerasButNeverTemplatesOrHiddenObjects) {
    // The template and the hidden object are created before the real cameras and share their
    // names, so a lookup that took the first name match would return the wrong one.
    engine::GameObject& templ = world.CreateTemplate("PlayerCamera");
    engine::GameObject& hidden = world.CreateObject("VehicleCameraThirdPerson");
    hidden.SetHideFlags(engine::HideFlags::HideAndDontSave);
    BuildCameras();
    CameraManager& manager = Manager();
    manager.RebindCameras();
    EXPECT_EQ(manager.playerCamera.get(), player);
    EXPECT_NE(manager.playerCamera.get(), &templ);
    EXPECT_EQ(manager.vehicleCamera.get(), third);
    EXPECT_EQ(manager.firstPersonCamera.get(), cab);
    EXPECT_EQ(manager.FindInactiveGOByName("Nothing"), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(CameraManagerTest, CabCameraFoundByItsComponentAndMissingOnesWarnedInOrder) {
    // The name differs from the "FirstPersonCamera" used elsewhere, so only the component can
    // identify this object. It is inactive too, which means the component search has to include
    // inactive objects.
    engine::GameObject& other = world.CreateObject("CabView");
    other.AddComponent<FirstPersonVehicleCamera>();
    other.SetActive(false);
    CameraManager& manager = Manager();
    manager.RebindCameras();
    EXPECT_EQ(manager.firstPersonCamera.get(), &other);
    // The full list is compared, so an extra message, a missing one or a changed order fails the
    // test.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"✅ FirstPersonCamera assigned via FirstPersonVehicleCamera script.",
                                        "⚠ PlayerCamera not found.", "⚠ VehicleCameraThirdPerson not found."}));
}

TEST_F(CameraManagerTest, SwitchesBetweenTheViews) {
    BuildCameras();
    CameraManager& manager = Manager();
    engine::Transform& target = world.CreateObject("CameraTarget").transform();
    target.SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));

    manager.SwitchToVehicleCamera(&target, 6.0f, 3.0f, 0.5f, 5.0f);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(third->activeSelf());
    EXPECT_FALSE(cab->activeSelf());
    EXPECT_EQ(orbit->target.get(), &target);
    // Distance 6 and height 3 become the offset (0, 3, -6): up by the height and back by the
    // distance, in the target's frame of reference for yaw. The last two arguments pass through
    // unchanged as rotation speed and follow smoothing.
    EXPECT_EQ(orbit->offset, engine::Vector3(0.0f, 3.0f, -6.0f));
    EXPECT_EQ(orbit->rotationSpeed, 0.5f);
    EXPECT_EQ(orbit->followSmooth, 5.0f);
    // The starting yaw is taken from the target's 90 degree turn, so the orbit view begins behind
    // it. The tolerance absorbs rounding in the rotation conversion.
    EXPECT_NEAR(orbit->yaw(), 90.0f, 1e-3f);

    // The toggle flips cab and orbit camera and never touches the on-foot camera.
    manager.ToggleVehicleView();
    EXPECT_TRUE(cab->activeSelf());
    EXPECT_FALSE(third->activeSelf());
    manager.ToggleVehicleView();
    EXPECT_FALSE(cab->activeSelf());
    EXPECT_TRUE(third->activeSelf());
    EXPECT_FALSE(player->activeSelf());

    engine::Transform& seat = world.CreateObject("Seat").transform();
    manager.SwitchToFirstPersonCamera(&seat);
    EXPECT_TRUE(cab->activeSelf());
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(cab->GetComponent<FirstPersonVehicleCamera>()->seatMountPoint.get(), &seat);

    manager.SwitchToPlayerCamera();
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(third->activeSelf());
    EXPECT_FALSE(cab->activeSelf());

    // A missing follow target still shows the orbit camera, then warns and keeps its old settings.
    manager.SwitchToVehicleCamera(nullptr, 9.0f, 9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(third->activeSelf());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(orbit->offset, engine::Vector3(0.0f, 3.0f, -6.0f));
    EXPECT_TRUE(log.Contains("⚠ ThirdPersonCamera script not found or follow target is null."));
}

TEST_F(CameraManagerTest, MissingCamerasWarnAndChangeNothing) {
    CameraManager& manager = Manager();
    engine::GameObject& onFoot = world.CreateObject("PlayerCamera");
    manager.SwitchToVehicleCamera(&onFoot.transform(), 6, 3, 0.5f, 5);
    // The on-foot camera has to stay on when the vehicle camera is missing; switching it off first
    // would leave no view at all.
    EXPECT_TRUE(onFoot.activeSelf());
    EXPECT_TRUE(log.Contains("⚠ VehicleCameraThirdPerson is missing."));
    manager.ToggleVehicleView();
    EXPECT_TRUE(log.Contains("⚠ Cannot toggle view — camera references missing."));
    manager.BindSwitchCameraButtonIfFound();
    EXPECT_TRUE(log.Contains("⚠ SwitchCameraButton not found in scene."));
}

// Binding again at every entry leaves one handler: one press toggles once. An object with the right name but no
// button is passed over.
TEST_F(CameraManagerTest, SwitchButtonKeepsExactlyOneHandler) {
    // Created before the real button, so a search that stops at the first name match would end
    // here and bind nothing.
    world.CreateObject("SwitchCameraButton");  // no button on it
    BuildCameras();
    CameraManager& manager = Manager();
    // Starts from the orbit view, so that one toggle has a definite result: cab on, orbit off. The
    // player's transform serves merely as a non-null target.
    manager.SwitchToVehicleCamera(&player->transform(), 6, 3, 0.5f, 5);
    manager.BindSwitchCameraButtonIfFound();
    EXPECT_TRUE(log.Contains("✅ SwitchCameraButton auto-bound at runtime."));
    // The first call stored the button it found, so this one takes the path for a reference that
    // is already set, hence the different message.
    manager.BindSwitchCameraButtonIfFound();
    EXPECT_TRUE(log.Contains("✅ SwitchCameraButton bound from inspector."));
    EXPECT_EQ(manager.switchCameraButton.get(), button);
    EXPECT_EQ(button->onClick.RuntimeListenerCount(), 1u);
    // With two handlers the press would toggle twice and end back in the orbit view, so the flags
    // below confirm the listener count by its effect.
    button->Press();
    EXPECT_TRUE(cab->activeSelf());
    EXPECT_FALSE(third->activeSelf());
}

TEST(SimpleCameraSwitcherTest, ShowsThirdPersonAtStartAndFlips) {
    engine::Engine world;
    engine::GameObject& a = world.CreateObject("Third");
    engine::GameObject& b = world.CreateObject("First");
    auto& switcher = world.CreateObject("Switcher").AddComponent<SimpleCameraSwitcher>();
    switcher.thirdPersonCamera = &a;
    switcher.firstPersonCamera = &b;
    // Both objects are active when created; the switcher applies its starting view during this
    // first frame, so its references must be set before it.
    world.Frame(0.02f);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    switcher.ToggleCamera();
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    switcher.ToggleCamera();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
}

// ---- across scene loads ----

class TempAssets {
public:
    // Both scenes hold the same object names and each its own CameraManager, so the second load
    // produces a duplicate manager as well as new cameras to find. mkdtemp overwrites the X's in
    // place, which is why it is given the string's writable buffer.
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "camera-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        Write("scenes/list.json",
              R"({"scenes": [{"name": "First", "file": "scenes/First.json"},
                             {"name": "Second", "file": "scenes/Second.json"}]})");
        for (const char* name : {"First", "Second"}) {
            Write(std::string("scenes/") + name + ".json", std::string(R"({"name": ")") + name + R"(", "objects": [
                {"name": "Cameras", "components": [{"type": "CameraManager"}]},
                {"name": "PlayerCamera"},
                {"name": "VehicleCameraThirdPerson", "active": false,
                 "components": [{"type": "ThirdPersonCamera"}]},
                {"name": "FirstPersonCamera", "active": false,
                 "components": [{"type": "FirstPersonVehicleCamera"}]},
                {"name": "SwitchCameraButton", "components": [{"type": "Button"}]}]})");
        }
    }
    ~TempAssets() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::string Root() const { return root_.string(); }

private:
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // scene is loaded.
        std::ofstream(root_ / relative) << text;
    }
    std::filesystem::path root_;
};

// The first manager survives; the second scene's copy is destroyed with its object at creation; two frames
// after the load the survivor has found the new scene's cameras and bound its button.
TEST_F(CameraManagerTest, SurvivesLoadsAndRebindsTwoFramesAfter) {
    TempAssets assets;
    engine::SceneManagerOptions options;
    options.assetRoot = assets.Root();
    auto& scenes = world.AddSubsystem<engine::SceneManager>(options);
    ASSERT_TRUE(scenes.LoadNow("First").ok()) << assets.Root();
    world.Frame(0.02f);
    world.Frame(0.02f);
    CameraManager* first = CameraManager::Instance(world).get();
    ASSERT_NE(first, nullptr);
    // Kept for an address comparison only: the second load destroys this object, so the pointer
    // must not be dereferenced after it.
    engine::GameObject* oldCamera = first->playerCamera.get();
    ASSERT_NE(oldCamera, nullptr);

    ASSERT_TRUE(scenes.LoadNow("Second").ok());
    EXPECT_EQ(CameraManager::Instance(world).get(), first);
    EXPECT_EQ(world.FindObjectsOfType<CameraManager>().size(), 1u);
    // Missing differs from never assigned: the reference still points at the first scene's camera,
    // which is gone.
    EXPECT_TRUE(first->playerCamera.IsMissing());
    world.Frame(0.02f);
    // Checking after one frame and again after two pins the delay: rebinding a frame early fails
    // here, a frame late fails at the next check.
    EXPECT_TRUE(first->playerCamera.IsMissing());
    world.Frame(0.02f);
    ASSERT_NE(first->playerCamera.get(), nullptr);
    EXPECT_NE(first->playerCamera.get(), oldCamera);
    EXPECT_EQ(first->playerCamera->scene()->name, "Second");
    EXPECT_NE(first->vehicleCamera.get(), nullptr);
    EXPECT_NE(first->firstPersonCamera.get(), nullptr);
    ASSERT_NE(first->switchCameraButton.get(), nullptr);
    // The handler has to be attached to the new scene's button, since the first one went away with
    // its scene.
    EXPECT_EQ(first->switchCameraButton->onClick.RuntimeListenerCount(), 1u);
}

}  // namespace
}  // namespace game
