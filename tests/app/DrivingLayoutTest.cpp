// The driving and on-foot screens of the real village at a desktop's 16:9, a tablet's 4:3 and a phone's 19.5:9:
// every control stands on the screen inside a margin, none covers another, so each can be seen and tapped, and
// while driving none covers the middle where the vehicle and the road ahead are.
#include "GameRig.h"

#include "driving/SteeringWheelController.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <string>
#include <vector>

namespace village {
namespace {

struct Box {
    std::string path;
    float left, bottom, right, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct Screen {
    float width, height;
};
const Screen kScreens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2340, 1080}};

std::string Name(const Screen& screen) {
    return std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height));
}

// The shown controls of the canvas the player sees (the driving or the on-foot one), of the pause and phone
// canvases over it and of the trailers' own button canvases: buttons, toggles, the steering wheel and the gauges.
std::vector<Box> ShownControls(GameRig& game, const std::string& playerCanvas) {
    std::vector<Box> boxes;
    for (engine::GameObject* object : game.engine.AllObjects()) {
        const std::string path = object->Path();
        const bool onCanvas = StartsWith(path, playerCanvas + "/") || StartsWith(path, "PauseCanvas/") ||
                              StartsWith(path, "PhoneCanvas/") || path.find("/TrailerControls/") != std::string::npos;
        if (!object->scene() || !onCanvas || !object->activeInHierarchy()) continue;
        const bool gauge = path == "DrivingCanvas/Speedometer" || path == "DrivingCanvas/FuelGauge";
        const bool control = object->GetComponent<engine::Button>() || object->GetComponent<engine::Toggle>() ||
                             object->GetComponent<game::SteeringWheelController>();
        const auto* rect = object->GetComponent<engine::RectTransform>();
        if (!rect || !(gauge || control)) continue;
        Box box{path, 1e9f, 1e9f, -1e9f, -1e9f};
        for (const engine::Vector2& corner : rect->GetScreenCorners()) {
            box.left = std::min(box.left, corner.x);
            box.right = std::max(box.right, corner.x);
            box.bottom = std::min(box.bottom, corner.y);
            box.top = std::max(box.top, corner.y);
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Every control inside the screen's margin and off every other one.
void ExpectApartAndOnScreen(const std::vector<Box>& boxes, const Screen& screen) {
    // 16 layout units of the game's canvases, which fit their 1920 x 1080 layout inside the screen.
    const float margin = 16.0f * std::min(screen.width / 1920.0f, screen.height / 1080.0f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        EXPECT_TRUE(b.left >= margin && b.bottom >= margin && b.right <= screen.width - margin &&
                    b.top <= screen.height - margin)
            << b.path << " reaches the screen's edge: " << b.left << ".." << b.right << " x " << b.bottom << ".."
            << b.top;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(b.Overlaps(boxes[j])) << b.path << " covers " << boxes[j].path;
        }
    }
}

TEST(DrivingLayoutTest, ControlsStayOffTheRoadAndOffEachOtherAtDesktopTabletAndPhoneShapes) {
    GameRig game("Village", "FirstDriveViews.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(2.5f);  // in the tractor (Tab at 1 s): the driving controls show
    ASSERT_TRUE(game.Object("DrivingCanvas/AccelerateButton").activeInHierarchy());

    // Near the tow rod both of its buttons show beside the rest, and so do a trailer's hitch and tailgate buttons
    // when the tractor backs up to it.
    for (const char* extraControl :
         {"DrivingCanvas/TowRodControls/HookRodButton", "DrivingCanvas/TowRodControls/UnhookRodButton",
          "Trailer/TrailerControls/AttachTrailerButton", "Trailer/TrailerControls/OpenTailgateButton"}) {
        game.Object(extraControl).SetActive(true);
    }
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        game.engine.GetSubsystem<engine::Input>()->SetScreenSize(screen.width, screen.height);
        const std::vector<Box> boxes = ShownControls(game, "DrivingCanvas");
        ASSERT_GE(boxes.size(), 15u);
        ExpectApartAndOnScreen(boxes, screen);
        // The vehicle and the road ahead of it, from the bottom edge to above the horizon.
        const Box road{"road", 0.36f * screen.width, 0.0f, 0.64f * screen.width, 0.86f * screen.height};
        for (const Box& b : boxes) EXPECT_FALSE(b.Overlaps(road)) << b.path << " covers the road ahead";
    }
}

TEST(DrivingLayoutTest, OnFootControlsStayOffEachOtherAtDesktopTabletAndPhoneShapes) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    ASSERT_TRUE(game.Object("OnFootCanvas").activeInHierarchy());
    game.Object("OnFootCanvas/PickupRodButton").SetActive(true);  // as it shows beside the tow rod
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        game.engine.GetSubsystem<engine::Input>()->SetScreenSize(screen.width, screen.height);
        const std::vector<Box> boxes = ShownControls(game, "OnFootCanvas");
        ASSERT_GE(boxes.size(), 10u);
        ExpectApartAndOnScreen(boxes, screen);
    }
}

// Behind the tractor the view runs out to the horizon: the ground 40 m ahead and a point far ahead at the camera's
// own height (where the horizon is) both show above the vehicle, in the open middle band below the top controls.
TEST(DrivingLayoutTest, TheOrbitViewShowsTheRoadAheadAndTheHorizon) {
    GameRig game("Village", "FirstDriveViews.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(2.5f);  // in the tractor, still in the orbit view (C comes at 4.5 s)
    const engine::Camera* eye = engine::Camera::main(game.engine);
    ASSERT_NE(eye, nullptr);
    ASSERT_EQ(eye->gameObject().name(), "VehicleCameraThirdPerson");
    const engine::Transform& tractor = game.Object("Tractor").transform();
    const engine::Vector3 roadAhead = tractor.TransformPoint({0.0f, 0.0f, 40.0f});
    engine::Vector3 horizon = tractor.TransformPoint({0.0f, 0.0f, 2000.0f});
    horizon.y = eye->transform().position().y;
    const engine::Vector3 road = eye->WorldToViewportPoint(roadAhead);
    const engine::Vector3 sky = eye->WorldToViewportPoint(horizon);
    EXPECT_GT(road.z, 0.0f);
    EXPECT_GT(sky.z, 0.0f);
    EXPECT_GT(road.y, 0.4f) << "the ground ahead is hidden behind the tractor";
    EXPECT_LT(sky.y, 0.82f) << "the horizon is off the top or under the top row of controls";
    EXPECT_GT(sky.y, road.y);
}

}  // namespace
}  // namespace village
