// The main road on the real village without touching the screen: once with the keyboard, once with a gamepad,
// at uneven frame times. Walk to the tractor, get in, drive off and steer, brake, get out.
#include "GameRig.h"

#include "driving/MobileInput.h"
#include "platform/input/Input.h"
#include "player/VehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace village {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

constexpr int kPad = 77;

struct Road {
    explicit Road(GameRig& rig) : game(rig), input(*rig.engine.GetSubsystem<engine::Input>()) {}
    bool inside() const {
        const game::VehicleManager* roster = game::VehicleManager::Instance(game.engine).get();
        return roster && roster->currentVehicle;
    }
    engine::Vector3 Player() { return game.Object("Player").transform().position(); }
    engine::Transform& Tractor() { return game.Object("Tractor").transform(); }
    float Speed() { return game.Object("Tractor").GetComponent<game::AdvancedTractorController>()->GetSpeed(); }
    GameRig& game;
    engine::Input& input;
};

// The walk up the yard takes as far with W as with the on-screen joystick held for the same time (the
// touch script holds it 2.2 s); then E gets in, the arrows drive and steer, Space brakes, E gets out.
TEST(DesktopPlayScenario, TheKeyboardPlaysTheMainRoad) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    Road road(game);
    game.Seconds(0.5f);
    const engine::Vector3 start = road.Player();
    road.input.InjectKey(Key::W, true);
    game.Seconds(2.2f);
    road.input.InjectKey(Key::W, false);
    game.Seconds(0.3f);
    EXPECT_NEAR(glm::distance(road.Player(), start), 2.2f * 4.0f, 0.5f);

    road.input.InjectKey(Key::E, true);
    game.Seconds(0.2f);
    road.input.InjectKey(Key::E, false);
    game.Seconds(1.5f);
    ASSERT_TRUE(road.inside()) << "E did not get the player in";
    const float headingBefore = road.Tractor().eulerAngles().y;
    road.input.InjectKey(Key::UpArrow, true);
    game.Seconds(3.0f);
    road.input.InjectKey(Key::RightArrow, true);
    game.Seconds(1.5f);
    road.input.InjectKey(Key::RightArrow, false);
    EXPECT_GT(road.Speed(), 10.0f);
    EXPECT_GT(std::abs(road.Tractor().eulerAngles().y - headingBefore), 5.0f);
    road.input.InjectKey(Key::UpArrow, false);
    road.input.InjectKey(Key::Space, true);
    game.Seconds(3.0f);
    road.input.InjectKey(Key::Space, false);
    EXPECT_LT(road.Speed(), 1.0f);
    road.input.InjectKey(Key::E, true);
    game.Seconds(0.2f);
    road.input.InjectKey(Key::E, false);
    game.Seconds(2.0f);
    EXPECT_FALSE(road.inside());
}

// The same road on a pad: the left stick walks, North gets in and out, the right trigger's travel sets the
// throttle (half travel pulls away slower than full), the stick steers, the left trigger brakes to a stop and
// then reverses.
TEST(DesktopPlayScenario, AGamepadPlaysTheMainRoad) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    Road road(game);
    road.input.ConnectGamepad(kPad, "pad");
    auto press = [&](GamepadButton button) {
        road.input.InjectGamepadButton(kPad, button, true);
        game.Seconds(0.2f);
        road.input.InjectGamepadButton(kPad, button, false);
    };
    game.Seconds(0.5f);
    const engine::Vector3 start = road.Player();
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftY, 1.0f);
    game.Seconds(2.2f);
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftY, 0.0f);
    game.Seconds(0.3f);
    EXPECT_NEAR(glm::distance(road.Player(), start), 2.2f * 4.0f, 0.5f);

    press(GamepadButton::North);
    game.Seconds(1.5f);
    ASSERT_TRUE(road.inside()) << "North did not get the player in";
    road.input.InjectGamepadAxis(kPad, GamepadAxis::RightTrigger, 0.55f);
    game.Seconds(1.5f);
    const float halfThrottleSpeed = road.Speed();
    road.input.InjectGamepadAxis(kPad, GamepadAxis::RightTrigger, 1.0f);
    game.Seconds(1.5f);
    EXPECT_GT(halfThrottleSpeed, 1.0f);
    EXPECT_GT(road.Speed(), halfThrottleSpeed + 1.0f);
    const float headingBefore = road.Tractor().eulerAngles().y;
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftX, -1.0f);
    game.Seconds(1.5f);
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftX, 0.0f);
    EXPECT_GT(std::abs(road.Tractor().eulerAngles().y - headingBefore), 5.0f);

    road.input.InjectGamepadAxis(kPad, GamepadAxis::RightTrigger, 0.0f);
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftTrigger, 1.0f);
    bool stopped = false;
    bool reversed = false;
    game.Seconds(6.0f, [&] {
        if (road.Speed() < 0.5f) stopped = true;
        if (stopped && game::MobileInput::Reversing.Get()) reversed = true;
    });
    EXPECT_TRUE(stopped) << "the left trigger did not brake the tractor to a stop";
    EXPECT_TRUE(reversed) << "held on, the left trigger did not reverse";
    road.input.InjectGamepadAxis(kPad, GamepadAxis::LeftTrigger, 0.0f);
    game.Seconds(2.0f);
    press(GamepadButton::North);
    game.Seconds(2.0f);
    EXPECT_FALSE(road.inside());
    EXPECT_FALSE(game::MobileInput::Reversing.Get());
}

}  // namespace
}  // namespace village
