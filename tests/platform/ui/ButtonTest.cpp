// Buttons through injected touches: click, press and release of hold buttons, and what stops a click.
#include "UiFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputShortcut.h"
#include "platform/ui/Text.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Vector2;
using uitest::UiFixture;
using Journal = std::vector<std::string>;

// Every test starts with one 200 x 100 button at the screen centre, covering x 860 to 1060 and y
// 490 to 590, whose events are written to a shared journal. Comparing the journal as a whole list
// catches missing, extra and misordered events alike.
class ButtonTest : public UiFixture {
protected:
    GameObject& object = Widget("Accelerate", {0, 0}, {200, 100});
    Button& button = Listen(object.AddComponent<Button>(), "");
    const Vector2 onButton{960, 540};
    const Vector2 offButton{100, 100};
    Journal journal;

    // The listeners copy the prefix but reach the journal through this, so the journal may be
    // declared after the button whose initialiser calls here: nothing is written until an event
    // fires. Returning b lets that initialiser attach the listeners and bind the reference in one
    // expression.
    Button& Listen(Button& b, const std::string& prefix) {
        b.onPointerDown.AddListener([this, prefix] { journal.push_back(prefix + "down"); });
        b.onPointerUp.AddListener([this, prefix] { journal.push_back(prefix + "up"); });
        b.onClick.AddListener([this, prefix] { journal.push_back(prefix + "click"); });
        return b;
    }
};

TEST_F(ButtonTest, TapPressesReleasesAndClicks) {
    Press(onButton);
    EXPECT_EQ(journal, (Journal{"down"}));
    Lift(onButton);
    EXPECT_EQ(journal, (Journal{"down", "up", "click"}));
}

// A held button shows it: its image is drawn in the pressed colour while a finger or its key holds it, and in
// its own colour again once let go.
TEST_F(ButtonTest, AHeldButtonIsDrawnInItsPressedColour) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.12f, 0.12f, 0.12f, 0.7f};
    object.AddComponent<engine::InputShortcut>().key = "LeftShift";
    // Reads the drawn colour afresh on each call. Alpha is not compared, so the checks say nothing
    // about opacity.
    const auto drawnIsPressed = [&] {
        const engine::Color drawn = image.drawnColor();
        return drawn.r == button.pressedColor.r && drawn.g == button.pressedColor.g && drawn.b == button.pressedColor.b;
    };
    EXPECT_FALSE(drawnIsPressed());
    Press(onButton);
    EXPECT_TRUE(drawnIsPressed()) << "held by a finger";
    Lift(onButton);
    EXPECT_FALSE(drawnIsPressed());
    EXPECT_EQ(image.drawnColor().r, 0.12f);
    // An injected key is only seen once a frame has run, hence the Frame after each change.
    input.InjectKey(engine::Key::LeftShift, true);
    Frame();
    EXPECT_TRUE(drawnIsPressed()) << "held by its key";
    input.InjectKey(engine::Key::LeftShift, false);
    Frame();
    EXPECT_FALSE(drawnIsPressed());
}

// A mouse resting over a button lights it up; moving off, capturing the pointer for mouse look or making the
// button not interactable puts it back to its own colour. A finger (no mouse motion) lights nothing.
TEST_F(ButtonTest, TheMouseOverAButtonLightsItUp) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.12f, 0.12f, 0.12f, 0.7f};
    const auto lit = [&] { return image.drawnColor().r > 0.2f && image.drawnColor().a > 0.7f; };
    Press(onButton);
    Lift(onButton);
    EXPECT_FALSE(lit()) << "a finger leaves no hover behind";
    input.InjectMouseMove(onButton);
    Frame();
    EXPECT_TRUE(lit());
    input.InjectMouseMove(offButton);
    Frame();
    EXPECT_FALSE(lit());
    input.InjectMouseMove(onButton);
    Frame();
    button.interactable = false;
    EXPECT_FALSE(lit()) << "not interactable";
    button.interactable = true;
    input.SetPointerCaptureRequested(true);
    Frame();
    EXPECT_FALSE(lit()) << "pointer captured for mouse look";
}

TEST_F(ButtonTest, HoldButtonStaysPressedUntilTheFingerLiftsAndSlidingOffOnlyCancelsTheClick) {
    Press(onButton);
    for (int i = 0; i < 3; ++i) Frame();
    // Still inside the button, 40 px right and 20 px up from the press, so the hold goes on.
    Move({1000, 560});
    EXPECT_EQ(journal, (Journal{"down"}));  // no repeats while held
    EXPECT_TRUE(button.isHeld());
    // The finger leaves before lifting: the release still goes to the button that was pressed, but
    // no click follows.
    Move(offButton);
    Lift(offButton);
    EXPECT_EQ(journal, (Journal{"down", "up"}));
    EXPECT_FALSE(button.isHeld());
}

TEST_F(ButtonTest, ReleaseIsSentEvenWhenTheButtonStoppedBeingInteractableWhileHeld) {
    Press(onButton);
    button.interactable = false;
    Lift(onButton);
    EXPECT_EQ(journal, (Journal{"down", "up"}));  // a hold never sticks; no click on a disabled button
    journal.clear();
    Tap(onButton);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ButtonTest, OpacityGroupThatIsNotInteractableDisablesTheButtonsBelow) {
    // The group sits on the canvas, an ancestor of the button, so the button is switched off
    // without its own interactable flag changing.
    auto& group = canvasObject.AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    Tap(onButton);
    EXPECT_TRUE(journal.empty());
    group.interactable = true;
    group.alpha = 0;  // invisible controls still work
    Tap(onButton);
    EXPECT_EQ(journal, (Journal{"down", "up", "click"}));
}

TEST_F(ButtonTest, TouchOnTheCaptionReachesTheButtonBelowIt) {
    GameObject& caption = world.CreateObject("Caption", &object.transform());
    caption.AddComponent<engine::RectTransform>();
    caption.AddComponent<engine::Text>().text = "GO";
    // Proves that the caption is the topmost hit, so the events checked below can only have
    // reached the button by passing up from its child.
    ASSERT_EQ(events.RaycastAll(onButton).front().gameObject.get(), &caption);
    Tap(onButton);
    EXPECT_EQ(journal, (Journal{"down", "up", "click"}));
}

TEST_F(ButtonTest, TwoFingersOnTwoHoldButtonsArePressedAndReleasedApart) {
    GameObject& brakeObject = Widget("Brake", {400, 0}, {200, 100});
    Listen(brakeObject.AddComponent<Button>(), "brake ");
    // The second button spans x 1260 to 1460, clear of the first, and each finger has its own
    // pointer id. Lifting finger 1 must leave "brake up" out of the journal while finger 2 is
    // still down.
    Press(onButton, 1);
    Press({1360, 540}, 2);
    Lift(onButton, 1);
    EXPECT_EQ(journal, (Journal{"down", "brake down", "up", "click"}));
    Lift({1360, 540}, 2);
    EXPECT_EQ(journal.back(), "brake click");
}

TEST_F(ButtonTest, DragTakenByAPanelBelowEndsThePressWithoutAClick) {
    // The panel behind the button (here the canvas) takes drags: it is found from the button upwards.
    auto& trigger = canvasObject.AddComponent<engine::EventTrigger>();
    Journal drags;
    trigger.onBeginDrag.AddListener([&](const engine::PointerEventData&) { drags.push_back("begin"); });
    Press(onButton);
    // x 1010 is still on the button, whose right edge is at 1060, so it is the drag and not
    // leaving the rectangle that ends the press. The release comes with this move, and the later
    // lift adds nothing.
    Move({1010, 540});  // 50 px: past the drag threshold
    EXPECT_EQ(journal, (Journal{"down", "up"}));
    EXPECT_EQ(drags, (Journal{"begin"}));
    Lift({1010, 540});
    EXPECT_EQ(journal, (Journal{"down", "up"}));
}

TEST_F(ButtonTest, DeactivatedHoldButtonKeepsItsStateUntilShownAndReleasedAgain) {
    Press(onButton);
    object.SetActive(false);
    Lift(onButton);
    EXPECT_EQ(journal, (Journal{"down"}));  // hidden controls get no release
    object.SetActive(true);
    Tap(onButton);
    // The second "down" follows the first with no "up" between them: the lift made while hidden is
    // not made good when the button is shown again.
    EXPECT_EQ(journal, (Journal{"down", "down", "up", "click"}));
}

}  // namespace

namespace {

// Scene-set clicks that press buttons again: the button itself, or two buttons in a ring.
TEST_F(ButtonTest, ClickThatPressesItsOwnButtonRunsOnceAndWarnsOnceNamingTheEvent) {
    struct Case {
        const char* name;
        bool throughSecondButton;
    };
    const Case cases[] = {{"Self", false}, {"Ring", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& first = Widget(c.name, {0, 400}, {100, 100});
        GameObject& second = Widget(std::string(c.name) + " partner", {-600, -400}, {100, 100});
        Button& tapped = Listen(first.AddComponent<Button>(), "");
        Button& partner = Listen(second.AddComponent<Button>(), "partner ");
        GameObject& pressed = c.throughSecondButton ? second : first;
        // In the Self case the tapped button presses itself. In the Ring case it presses the
        // partner, whose own call presses the first button again. The partner's call is set in
        // both cases but only comes into play in the ring.
        tapped.onClick.persistentCalls = {engine::PersistentCall{&pressed, "Button", "Press", {}, {}, false}};
        partner.onClick.persistentCalls = {engine::PersistentCall{&first, "Button", "Press", {}, {}, false}};
        // A new capture for each case keeps the count of warnings separate.
        engine::LogCapture capture;
        journal.clear();

        const Vector2 onFirst{960, 940};
        Tap(onFirst);
        Tap(onFirst);
        // Scene-set calls run before runtime listeners. In the ring the tapped click first presses
        // the partner; the partner's call back to the first button is refused because that click
        // is still running, so "partner click" is written, then "click". Press through a call adds
        // no "down" or "up".
        const Journal click = c.throughSecondButton ? Journal{"partner click", "click"} : Journal{"click"};
        Journal expected;
        for (int tap = 0; tap < 2; ++tap) {
            expected.insert(expected.end(), {"down", "up"});
            expected.insert(expected.end(), click.begin(), click.end());
        }
        EXPECT_EQ(journal, expected);
        // Two taps give one warning, not two. The assertion also guards the index used below.
        ASSERT_EQ(capture.Lines().size(), 1u);
        // A rfind that starts at position 0 and returns 0 means that the line begins with this
        // text.
        EXPECT_EQ(
            capture.Lines()[0].rfind("Button.onClick of 'Canvas/" + std::string(c.name) + "' was invoked again", 0), 0u)
            << capture.Lines()[0];
        // Both cases use the same places, so these buttons must be gone before the next pair is
        // made, or two would lie under the tap.
        world.Destroy(first);
        world.Destroy(second);
        Frame();
    }
}

}  // namespace
