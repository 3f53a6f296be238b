// Named input actions on the input-action player component: performed once per press of any binding.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/PlayerInput.h"

#include <gtest/gtest.h>

namespace {

using engine::GamepadButton;
using engine::Key;

class ActionTest : public ::testing::Test {
protected:
    // world has to be declared before input, which is a reference to the subsystem created inside
    // it.
    engine::Engine world;
    engine::Input& input = world.AddSubsystem<engine::Input>();
    void Frame() { world.Frame(1.0f / 60.0f); }
};

TEST_F(ActionTest, SwitchVehicleIsPerformedOncePerPressOfAnyBinding) {
    engine::GameObject& roster = world.CreateObject("Roster");
    auto& player = roster.AddComponent<engine::PlayerInput>();
    engine::InputAction action;
    action.name = "SwitchVehicle";
    action.bindings = {"Keyboard/Tab", "gamepad/north"};
    // The list stores a copy of action, so the listener below is added through FindAction; one
    // added to the local variable afterwards would not be called.
    player.actions.push_back(action);
    int performed = 0;
    player.FindAction("SwitchVehicle")->performed.AddListener([&] { ++performed; });
    input.ConnectGamepad(1, "pad");

    input.InjectKey(Key::Tab, true);
    Frame();
    EXPECT_EQ(performed, 1);
    EXPECT_TRUE(player.FindAction("SwitchVehicle")->WasPerformedThisFrame());
    Frame();  // still held: no second notification
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(player.FindAction("SwitchVehicle")->WasPerformedThisFrame());
    // Tab is still held at this point, yet the second binding counts as a press of its own and
    // raises the count to 2.
    input.InjectGamepadButton(1, GamepadButton::North, true);
    Frame();
    EXPECT_EQ(performed, 2);
    input.InjectKey(Key::E, true);  // not bound
    Frame();
    EXPECT_EQ(performed, 2);
    // A name that is not in the list gives a null pointer, so a caller unsure of the name has to
    // test the result.
    EXPECT_EQ(player.FindAction("Jump"), nullptr);
}

TEST_F(ActionTest, BindingThatNamesNothingIsReportedWithTheObjectAndAction) {
    engine::LogCapture log;
    engine::GameObject& holder = world.CreateObject("Holder");
    // The object is switched off first so that the component does not awake before its actions are
    // filled in. The bindings are checked on awaking, and a list filled later would miss that
    // check.
    holder.SetActive(false);
    auto& player = holder.AddComponent<engine::PlayerInput>();
    engine::InputAction action;
    action.name = "SwitchVehicle";
    action.bindings = {"Keyboard/Tabb", "Keyboard/Tab"};
    player.actions.push_back(action);
    holder.SetActive(true);  // awakes the component
    EXPECT_TRUE(log.ContainsFragment("'Keyboard/Tabb' of action 'SwitchVehicle'"));
    EXPECT_TRUE(log.ContainsFragment("Holder"));
    // The search goes in list order and returns the text of the first binding that matches
    // nothing, here the first of the two.
    EXPECT_EQ(player.actions[0].FirstBadBinding(), "Keyboard/Tabb");

    int performed = 0;
    player.actions[0].performed.AddListener([&] { ++performed; });
    input.InjectKey(Key::Tab, true);
    Frame();
    EXPECT_EQ(performed, 1);  // the good binding still works
}

}  // namespace
