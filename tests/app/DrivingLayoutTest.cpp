// The driving screen of the real village at a desktop's 16:9 and a phone's 19.5:9: every control stands on the
// screen inside a margin, none covers the middle where the vehicle and the road ahead are, and none covers
// another, so each can be seen and tapped.
#include "GameRig.h"

#include "core/SteeringWheelController.h"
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

// The shown controls of the canvases a driver sees: buttons, toggles, the steering wheel and the two gauges.
std::vector<Box> ShownControls(GameRig& game) {
    std::vector<Box> boxes;
    for (engine::GameObject* object : game.engine.AllObjects()) {
        const std::string path = object->Path();
        const bool onDriverCanvas =
            StartsWith(path, "DrivingCanvas/") || StartsWith(path, "PauseCanvas/") || StartsWith(path, "PhoneCanvas/");
        if (!object->scene() || !onDriverCanvas || !object->activeInHierarchy()) continue;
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

TEST(DrivingLayoutTest, ControlsStayOffTheRoadAndOffEachOtherAtDesktopAndPhoneShapes) {
    GameRig game("Village", "FirstDriveViews.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(2.5f);  // in the tractor (Tab at 1 s): the driving controls show
    ASSERT_TRUE(game.Object("DrivingCanvas/AccelerateButton").activeInHierarchy());

    // Near the tow rod both of its buttons show beside the rest.
    for (const char* rodControl :
         {"DrivingCanvas/TowRodControls/HookRodButton", "DrivingCanvas/TowRodControls/UnhookRodButton"}) {
        game.Object(rodControl).SetActive(true);
    }
    struct Screen {
        float width, height;
    };
    for (const Screen screen : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + "x" +
                     std::to_string(static_cast<int>(screen.height)));
        game.engine.GetSubsystem<engine::Input>()->SetScreenSize(screen.width, screen.height);
        const std::vector<Box> boxes = ShownControls(game);
        ASSERT_GE(boxes.size(), 15u);
        const float margin = 0.015f * screen.height;
        // The vehicle and the road ahead of it, from the bottom edge to above the horizon.
        const Box road{"road", 0.36f * screen.width, 0.0f, 0.64f * screen.width, 0.86f * screen.height};
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            EXPECT_TRUE(b.left >= margin && b.bottom >= margin && b.right <= screen.width - margin &&
                        b.top <= screen.height - margin)
                << b.path << " reaches the screen's edge";
            EXPECT_FALSE(b.Overlaps(road)) << b.path << " covers the road ahead";
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(b.Overlaps(boxes[j])) << b.path << " covers " << boxes[j].path;
            }
        }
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
