// Toggles, sliders, opacity groups and the two listener lists of widget events.
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using uitest::UiFixture;
using uitest::UiProbe;

class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, ToggleFlipsOnClickAndSendsOnlyChanges) {
    // The toggle starts on, so the tap sends false. The later SetIsOn(true) is a change and sends
    // true, while the last call switches it off silently: isOn() ends false although the last
    // value sent was true.
    auto& toggle = Widget("BodyToggle", {0, 0}, {100, 100}).AddComponent<engine::Toggle>();
    std::vector<bool> values;
    toggle.onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    Tap({960, 540});
    toggle.SetIsOn(false);  // already off: nothing sent
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle.isOn());
}

// A toggle shows its press as a button does: the pressed colour while held, its own colour once let go.
TEST_F(ControlsTest, AHeldToggleIsDrawnInItsPressedColour) {
    GameObject& object = Widget("BodyToggle", {0, 0}, {100, 100});
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.12f, 0.12f, 0.12f, 0.7f};
    auto& toggle = object.AddComponent<engine::Toggle>();
    Press({960, 540});
    EXPECT_TRUE(toggle.isHeld());
    // Comparing one channel is enough here, as the image's own blue is 0.12.
    EXPECT_EQ(image.drawnColor().b, toggle.pressedColor.b);
    Lift({960, 540});
    EXPECT_FALSE(toggle.isHeld());
    EXPECT_EQ(image.drawnColor().b, 0.12f);
    EXPECT_FALSE(toggle.isOn()) << "the tap still flips it";
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsThePointer) {
    auto& slider = Widget("Progress", {0, 0}, {400, 40}).AddComponent<engine::Slider>();
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The minimum keeps its default of 0, which the pointer positions below rely on: a quarter of
    // the way gives 2.5.
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    // Rounds to 4, the first value sent. Of the four calls three send: 4, then 2, then 99 clamped
    // to 10.
    slider.SetValue(3.6f);
    slider.SetValue(4.2f);  // rounds to the same 4: nothing sent
    slider.SetValue(2.5f);  // halves go to even
    slider.SetValue(99);
    EXPECT_EQ(values, (std::vector<float>{4, 2, 10}));

    // With whole numbers still on, 2.5 and 7.5 would be rounded.
    slider.wholeNumbers = false;
    values.clear();
    // The slider is 400 wide around x 960, so its left edge is at 760, and 860 is 100 / 400 = 0.25
    // of the range. The press alone already sets the value; the lift at the last position sends
    // nothing more.
    Press({760 + 100, 540});  // a quarter of the way along
    Move({760 + 300, 540});   // three quarters
    Lift({760 + 300, 540});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 2.5f, 1e-4f);
    EXPECT_NEAR(values[1], 7.5f, 1e-4f);
    EXPECT_NEAR(slider.normalizedValue(), 0.75f, 1e-4f);
}

TEST_F(ControlsTest, NestedOpacityGroupsMultiplyUnlessOneIgnoresItsParents) {
    GameObject& panel = Widget("Panel", {0, 0}, {500, 500});
    GameObject& inner = Widget("Inner", panel, {0, 0}, {200, 200});
    GameObject& icon = Widget("Icon", inner, {0, 0}, {50, 50});
    icon.GetComponent<engine::Image>()->color.a = 0.8f;
    panel.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& innerGroup = inner.AddComponent<engine::CanvasGroup>();
    innerGroup.alpha = 0.5f;
    // Both groups count: 0.5 x 0.5 = 0.25. The image multiplies its own alpha by that: 0.8 x 0.25
    // = 0.2.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::GroupAlpha(icon), 0.25f);
    EXPECT_FLOAT_EQ(icon.GetComponent<engine::Image>()->drawnColor().a, 0.2f);
    innerGroup.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(engine::CanvasGroup::GroupAlpha(icon), 0.5f);
    innerGroup.SetEnabled(false);  // a switched-off group does nothing
    // The same 0.5 as before, but now from the panel. The inner group's ignoreParentGroups goes
    // out with it; if that flag still held, the panel's alpha would not count.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::GroupAlpha(icon), 0.5f);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::GroupAlpha(panel), 0.5f);
}

TEST_F(ControlsTest, RemovingAllListenersKeepsTheSceneSetCalls) {
    GameObject& probeObject = world.CreateObject("Probe");
    auto& probe = probeObject.AddComponent<UiProbe>();
    auto& button = Widget("Switch", {0, 0}, {100, 100}).AddComponent<engine::Button>();
    // A scene-set call names its component and method as text, unlike the listener added below,
    // and is kept in a separate list.
    button.onClick.persistentCalls.push_back({probeObject, "UiProbe", "Count", {}});
    int runtimeClicks = 0;
    button.onClick.AddListener([&] { ++runtimeClicks; });
    Tap({960, 540});
    button.onClick.RemoveAllListeners();
    // Adding one listener after the removal makes the final count 1; had the old one survived, it
    // would be 2 and runtimeClicks would have reached 2.
    button.onClick.AddListener([] {});
    Tap({960, 540});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Count", "Count"}));
    EXPECT_EQ(runtimeClicks, 1);
    EXPECT_EQ(button.onClick.PersistentCallCount(), 1u);
    EXPECT_EQ(button.onClick.RuntimeListenerCount(), 1u);
}

}  // namespace
