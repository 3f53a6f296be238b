// What the player sees of the real village's controls and views: the body control says what a press will do and
// does it, the cab view shows the road under the roof, and the button cart stands in view from the first frame
// and moves in view on its panel.
#include "GameRig.h"

#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <glm/geometric.hpp>

#include <string>

namespace village {
namespace {

bool InView(const engine::Camera& camera, const engine::Vector3& point) {
    const engine::Vector3 v = camera.WorldToViewportPoint(point);
    return v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
}

TEST(VillageControlsTest, TheBodyControlSaysWhatAPressWillDoAndDoesIt) {
    GameRig game("Village", "WalkEnterDriveExit.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(3.9f);  // walked up and got in with E at 3 s; the driving controls show
    engine::GameObject& control = game.Object("DrivingCanvas/TractorBodyHide/Show");
    ASSERT_TRUE(control.activeInHierarchy());
    auto& toggle = *control.GetComponent<engine::Toggle>();
    const engine::Text& caption = *game.Object("DrivingCanvas/TractorBodyHide/Show/Label").GetComponent<engine::Text>();
    engine::GameObject& shell = game.Object("Tractor/Model");
    EXPECT_EQ(caption.text, "HIDE BODY");
    EXPECT_TRUE(shell.activeSelf());
    struct Press {
        const char* caption;
        bool shellShown;
    };
    for (const Press press : {Press{"SHOW BODY", false}, Press{"HIDE BODY", true}}) {
        toggle.OnPointerClick(engine::PointerEventData{});
        game.Frame();
        EXPECT_EQ(caption.text, press.caption);
        EXPECT_EQ(shell.activeSelf(), press.shellShown);
    }
}

// From the driver's seat the roof keeps to the top of the picture and the ground ahead fills its middle.
TEST(VillageControlsTest, TheCabViewShowsTheRoadUnderTheRoof) {
    GameRig game("Village", "WalkEnterDriveExit.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(3.9f);  // in the tractor, the driving controls show
    game.ButtonAt("DrivingCanvas/SwitchCameraButton").onClick.Invoke();
    game.Seconds(0.5f);
    const engine::Camera* eye = engine::Camera::main(game.engine);
    ASSERT_NE(eye, nullptr);
    ASSERT_EQ(eye->gameObject().name(), "FirstPersonCamera");
    const engine::Transform& roof = game.Object("Tractor/Cab/Roof").transform();
    const engine::Transform& tractor = game.Object("Tractor").transform();
    // The middle of the roof's front lower edge, and the ground 8 m ahead of the bonnet.
    const engine::Vector3 roofEdge = roof.TransformPoint({0.0f, -0.04f, 0.65f});
    const engine::Vector3 roadAhead = tractor.TransformPoint({0.0f, 0.0f, 10.0f});
    EXPECT_GT(eye->WorldToViewportPoint(roofEdge).y, 0.8f);
    const engine::Vector3 road = eye->WorldToViewportPoint(roadAhead);
    EXPECT_TRUE(InView(*eye, roadAhead));
    EXPECT_GT(road.y, 0.35f);  // above the steering wheel and the gauges
}

TEST(VillageControlsTest, TheCartStandsInViewAtTheStartAndMovesInViewOnItsPanel) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    const engine::Camera* eye = engine::Camera::main(game.engine);
    ASSERT_NE(eye, nullptr);
    const engine::Transform& cart = game.Object("Cart").transform();
    EXPECT_TRUE(InView(*eye, cart.position()));
    EXPECT_LT(glm::distance(cart.position(), eye->transform().position()), 20.0f);

    EXPECT_FALSE(game.Object("TouchUI").activeSelf());
    game.ButtonAt("OnFootCanvas/CartButton").onClick.Invoke();
    game.Frame();
    EXPECT_TRUE(game.Object("TouchUI").activeSelf());
    const engine::Vector3 start = cart.position();
    engine::Button& forward = game.ButtonAt("TouchUI/CartForward");
    forward.onPointerDown.Invoke();
    game.Seconds(0.6f);
    forward.onPointerUp.Invoke();
    EXPECT_GT(glm::distance(cart.position(), start), 1.0f);
    EXPECT_TRUE(InView(*eye, cart.position()));
}

}  // namespace
}  // namespace village
