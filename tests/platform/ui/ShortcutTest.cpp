// Keyboard and gamepad shortcuts work on-screen controls through the same press, release and click.
#include "UiFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputShortcut.h"
#include "platform/ui/Toggle.h"

#include <functional>

namespace {

using engine::Key;
using uitest::UiFixture;
using Journal = std::vector<std::string>;

// Each test here works a control through an InputShortcut by injecting key or gamepad state and
// then running frames, since the shortcut acts on input during a frame. Button listeners append
// "down", "up" and "click" to a shared journal, and comparing the whole journal catches a missing,
// repeated or misplaced event as well as a wrong one. The recurring distinction is between a
// release that clicks and a forced or carried-over one that gives "up" alone.
class ShortcutTest : public UiFixture {
protected:
    engine::GameObject& object = Widget("Accelerate", {0, 0}, {200, 100});
    engine::Button& button = object.AddComponent<engine::Button>();
    engine::InputShortcut& shortcut = object.AddComponent<engine::InputShortcut>();
    Journal journal;

    void SetUp() override {
        button.onPointerDown.AddListener([this] { journal.push_back("down"); });
        button.onPointerUp.AddListener([this] { journal.push_back("up"); });
        button.onClick.AddListener([this] { journal.push_back("click"); });
    }
};

TEST_F(ShortcutTest, HeldKeyHoldsTheButtonAndItsReleaseClicks) {
    shortcut.key = "W";
    input.InjectKey(Key::W, true);
    Frame();
    // A second frame with the key still down would add another "down" if holding repeated the
    // press.
    Frame();
    EXPECT_EQ(journal, (Journal{"down"}));
    EXPECT_TRUE(button.isHeld());
    input.InjectKey(Key::W, false);
    Frame();
    EXPECT_EQ(journal, (Journal{"down", "up", "click"}));
}

TEST_F(ShortcutTest, GamepadButtonWorksAToggleAndSwitchingOffWhileHeldReleasesWithoutAClick) {
    auto& toggleObject = Widget("Lights", {300, 0}, {100, 100});
    auto& toggle = toggleObject.AddComponent<engine::Toggle>();
    toggleObject.AddComponent<engine::InputShortcut>().gamepadButton = "North";
    input.ConnectGamepad(2, "pad");
    // Press and release both arrive before a frame runs, a tap shorter than one frame. Two frames
    // follow because a second flip would put the toggle back.
    input.InjectGamepadButton(2, engine::GamepadButton::North, true);
    input.InjectGamepadButton(2, engine::GamepadButton::North, false);
    Frame();
    Frame();
    EXPECT_FALSE(toggle.isOn());

    shortcut.key = "Space";
    input.InjectKey(Key::Space, true);
    Frame();
    // No frame follows, so the release has to be delivered inside this call.
    shortcut.SetEnabled(false);
    EXPECT_EQ(journal, (Journal{"down", "up"}));
}

// A control a finger cannot work takes no key either; once usable again the key works it.
TEST_F(ShortcutTest, AControlThatCannotBeUsedTakesNoKey) {
    struct Case {
        const char* state;
        std::function<void(bool)> make;  // true: unusable, false: usable again
    };
    // The group sits on the canvas object, so its flag has to reach the button from a parent.
    auto& group = canvasObject.AddComponent<engine::CanvasGroup>();
    const Case cases[] = {
        {"canvas switched off", [&](bool off) { canvas.SetEnabled(!off); }},
        {"button not interactable", [&](bool off) { button.interactable = !off; }},
        {"opacity group not interactable", [&](bool off) { group.interactable = !off; }},
    };
    shortcut.key = "J";
    for (const Case& c : cases) {
        journal.clear();
        c.make(true);
        // The key goes down and up again while the control is unusable. Left down, it would press
        // the control as soon as that became usable and spoil the second half of the case.
        input.InjectKey(Key::J, true);
        Frame();
        input.InjectKey(Key::J, false);
        Frame();
        EXPECT_TRUE(journal.empty()) << c.state;
        c.make(false);
        input.InjectKey(Key::J, true);
        Frame();
        input.InjectKey(Key::J, false);
        Frame();
        EXPECT_EQ(journal, (Journal{"down", "up", "click"})) << c.state;
    }
    // Switched off while held: let go without a click.
    journal.clear();
    input.InjectKey(Key::J, true);
    Frame();
    canvas.SetEnabled(false);
    // Unlike disabling the shortcut itself, switching off the canvas is given a frame to take
    // effect on the held button.
    Frame();
    EXPECT_EQ(journal, (Journal{"down", "up"}));
}

// A key already down when its control becomes usable presses it then (holding the throttle while the driving
// controls appear drives); lifting that key lets go without a click, and the next fresh press clicks as usual.
TEST_F(ShortcutTest, AKeyHeldWhileTheControlBecomesUsablePressesItThen) {
    struct Case {
        const char* how;
        std::function<void(bool)> make;  // true: unusable, false: usable
    };
    const Case cases[] = {
        {"canvas switched on", [&](bool off) { canvas.SetEnabled(!off); }},
        {"control shown", [&](bool off) { object.SetActive(!off); }},
        {"control made interactable", [&](bool off) { button.interactable = !off; }},
    };
    shortcut.key = "UpArrow";
    for (const Case& c : cases) {
        journal.clear();
        c.make(true);
        input.InjectKey(Key::UpArrow, true);
        Frame();
        Frame();
        EXPECT_TRUE(journal.empty()) << c.how;
        // The key gets no new press here: "down" has to come from its held state alone.
        c.make(false);
        Frame();
        EXPECT_EQ(journal, (Journal{"down"})) << c.how;
        EXPECT_TRUE(button.isHeld()) << c.how;
        input.InjectKey(Key::UpArrow, false);
        Frame();
        EXPECT_EQ(journal, (Journal{"down", "up"})) << c.how;
        // Only a press that begins while the control is usable earns the click, so the journal
        // grows from two entries to five.
        input.InjectKey(Key::UpArrow, true);
        Frame();
        input.InjectKey(Key::UpArrow, false);
        Frame();
        EXPECT_EQ(journal, (Journal{"down", "up", "down", "up", "click"})) << c.how;
    }
}

TEST_F(ShortcutTest, NameThatIsNoKeyIsReportedOnce) {
    engine::LogCapture log;
    shortcut.key = "Hyper";
    Frame();
    // The bad name is still set in this frame, so a report made every frame would count 2.
    Frame();
    EXPECT_EQ(log.Count("InputShortcut on 'Canvas/Accelerate': 'Hyper' names no key"), 1u);
}

}  // namespace
