// Cameras: which one is the main camera, and where world points land on the screen.
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Builds small scenes in code and checks which camera Camera::main() returns and how points map to
// pixels. Camera::main() takes no engine, so the tests make theirs current first. The table cases
// create one object per CameraSetup in list order and then compare the winner's name; the
// lifecycle test changes the state of two cameras between calls. The projection fixture fixes the
// screen size, compares WorldToScreenPoint with hand-computed pixels, and sends its result back
// through ScreenToWorldPoint and ScreenPointToRay.
struct CameraSetup {
    const char* name;
    const char* tag;
    // Goes to the whole object, while enabled goes to the Camera component alone. Either one being
    // false is enough to rule the camera out.
    bool active;
    bool enabled;
};

struct MainCameraCase {
    const char* what;
    std::vector<CameraSetup> cameras;
    const char* expected;  // nullptr: no main camera
};

class MainCameraTest : public ::testing::TestWithParam<MainCameraCase> {};

TEST_P(MainCameraTest, PicksTaggedLiveCameraElseFirstLive) {
    // Each case must give the same answer with and without a RenderSystem. The engine is built
    // anew for each pass, so no cameras carry over from the first to the second.
    for (bool withRenderSystem : {true, false}) {
        Engine engine;
        engine.MakeCurrent();
        if (withRenderSystem) engine.AddSubsystem<RenderSystem>();
        for (const CameraSetup& setup : GetParam().cameras) {
            GameObject& object = engine.CreateObject(setup.name);
            object.SetTag(setup.tag);
            // The object is still active here, so a camera meant to be inactive is live for a
            // moment and must drop out again when SetActive(false) follows.
            object.AddComponent<Camera>().SetEnabled(setup.enabled);
            object.SetActive(setup.active);
        }
        Camera* main = Camera::main();
        if (GetParam().expected == nullptr) {
            EXPECT_EQ(main, nullptr) << GetParam().what;
        } else {
            // Has to be ASSERT, because the next line dereferences main; a null would otherwise
            // crash the test run instead of failing this case.
            ASSERT_NE(main, nullptr) << GetParam().what;
            EXPECT_EQ(main->name(), GetParam().expected) << GetParam().what << " render system: " << withRenderSystem;
        }
    }
}

// List order is creation order, and that decides between equals: in the third case A is inactive,
// B and C are both live and untagged, and B wins because it was created before C.
INSTANTIATE_TEST_SUITE_P(
    Rules, MainCameraTest,
    ::testing::Values(
        MainCameraCase{"no cameras", {}, nullptr},
        MainCameraCase{"tagged wins over an earlier untagged one",
                       {{"A", "Untagged", true, true}, {"B", "MainCamera", true, true}},
                       "B"},
        MainCameraCase{"no tagged camera: the first live one",
                       {{"A", "Untagged", false, true}, {"B", "Untagged", true, true}, {"C", "Untagged", true, true}},
                       "B"},
        MainCameraCase{"a tagged camera on an inactive object does not count",
                       {{"A", "MainCamera", false, true}, {"B", "Untagged", true, true}},
                       "B"},
        MainCameraCase{"a disabled tagged camera does not count",
                       {{"A", "MainCamera", true, false}, {"B", "Untagged", true, true}},
                       "B"},
        MainCameraCase{
            "only dead cameras", {{"A", "MainCamera", false, true}, {"B", "Untagged", true, false}}, nullptr}));

TEST(CameraLifecycleTest, MainCameraFollowsActivationAndDestruction) {
    Engine engine;
    engine.MakeCurrent();
    engine.AddSubsystem<RenderSystem>();
    GameObject& player = engine.CreateObject("PlayerCamera");
    player.SetTag("MainCamera");
    player.AddComponent<Camera>();
    GameObject& vehicle = engine.CreateObject("VehicleCamera");
    vehicle.AddComponent<Camera>();
    // The vehicle camera has no MainCamera tag, so later it can win only as the first live camera,
    // once the tagged one is inactive.
    vehicle.SetActive(false);

    EXPECT_EQ(Camera::main()->name(), "PlayerCamera");
    player.SetActive(false);
    vehicle.SetActive(true);
    EXPECT_EQ(Camera::main()->name(), "VehicleCamera");
    // No frame runs between Destroy and the next check, so the destroyed camera must be out of the
    // running at once. The player camera still exists but is inactive, which leaves no live
    // camera.
    engine.Destroy(vehicle);
    EXPECT_EQ(Camera::main(), nullptr);
}

class CameraProjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.MakeCurrent();
        engine.AddSubsystem<RenderSystem>().SetScreenSize(1920, 1080);
        // The camera keeps its default transform and field of view. The expected pixels rest on
        // those defaults: at the origin, looking along +z, 60 degrees from top to bottom.
        camera = &engine.CreateObject("Camera").AddComponent<Camera>();
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraProjectionTest, WorldToScreenPointNumbers) {
    // Half the view's height is depth times the tangent of half the angle: 10 * tan(30) is about
    // 5.77 m. The width follows from the aspect ratio: 5.77 * 1920 / 1080 is about 10.26 m.
    const float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);  // at 10 m with a 60 degree fov
    const float halfWidth = halfHeight * 1920.0f / 1080.0f;
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{0, 0, 10}, {960, 540, 10}},                 // straight ahead: screen centre, 10 m deep
        {{halfWidth, 0, 10}, {1920, 540, 10}},        // right edge of the view
        {{0, halfHeight, 10}, {960, 1080, 10}},       // top edge (y counts from the bottom)
        {{-halfWidth, -halfHeight, 10}, {0, 0, 10}},  // bottom left corner
        {{0, 0, -5}, {960, 540, -5}},                 // behind the camera: negative depth
    };
    for (const Case& c : cases) {
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 0.05f);
        EXPECT_NEAR(screen.y, c.screen.y, 0.05f);
        // x and y are pixels, but z is the depth in metres, hence the tighter tolerance.
        EXPECT_NEAR(screen.z, c.screen.z, 1e-3f);
    }
}

TEST_F(CameraProjectionTest, TurnedCameraAndRayBackThroughThePixel) {
    camera->transform().SetPosition({0, 0, -10});
    camera->transform().SetRotation(math::Euler(0, 90, 0));  // looks along +x
    // Only x differs from the camera's position, by 5 m along its new view direction, so the point
    // lands in the centre at depth 5.
    const Vector3 centre = camera->WorldToScreenPoint({5, 0, -10});
    EXPECT_NEAR(centre.x, 960, 0.05f);
    EXPECT_NEAR(centre.y, 540, 0.05f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    // A point to the camera's right (world -z) shows right of centre.
    EXPECT_GT(camera->WorldToScreenPoint({5, 0, -11}).x, 960);

    // Seen from the camera this point is 7 m ahead, 2 m right and 1.5 m up. It lands near pixel
    // (1227, 740), off centre on both axes, so a swapped or mirrored axis would show up.
    const Vector3 world{7, 1.5f, -12};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    // Needs the depth in screen.z to pick one point on the pixel's line of sight; the ray above
    // gets x and y alone.
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    // Compares directions instead of positions, so the ray may start anywhere on the line before
    // the point. A dot product of 1 also needs ray.direction to have unit length.
    const Vector3 toPoint = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(toPoint, ray.direction), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
