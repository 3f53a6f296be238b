// Controls of the real village that act on something the player must see: the body control says what a press
// will do and does it, and the button cart stands in view from the first frame and moves in view on its panel.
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
