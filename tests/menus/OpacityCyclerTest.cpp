// The driving interface's fader: the cycle of opacities, nested elements dimmed by both groups, faded controls
// still taking touches, and the one error line when it is not wired.
#include "menus/OpacityCycler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// A canvas with a fade button and a brake button whose label is a child element (two nested groups).
struct FaderRig {
    FaderRig() {
        world.AddSubsystem<engine::Input>();
        world.AddSubsystem<engine::EventSystem>();
        world.GetSubsystem<engine::Input>()->SetScreenSize(1920, 1080);
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        fade = &Element("FadeButton", canvas, {-400, 0}).AddComponent<engine::Button>();
        engine::GameObject& brakeObject = Element("BrakeButton", canvas, {300, 0});
        brake = &brakeObject.AddComponent<engine::Button>();
        label = &world.CreateObject("Label", &brakeObject.transform()).AddComponent<engine::Text>();
        label->gameObject().AddComponent<engine::RectTransform>().sizeDelta = {100, 50};
        label->raycastTarget = false;
        cycler = &canvas.AddComponent<OpacityCycler>();
        cycler->vehicleCanvas.Reset(&canvas);
        cycler->toggleOpacityButton.Reset(fade);
        world.Frame(1.0f / 60.0f);
    }
    engine::GameObject& Element(const std::string& name, engine::GameObject& parent, engine::Vector2 at) {
        engine::GameObject& object = world.CreateObject(name, &parent.transform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = at;
        rect.sizeDelta = {200, 100};
        object.AddComponent<engine::Image>();
        return object;
    }
    float DrawnAlpha(const engine::Graphic& graphic) const { return graphic.drawnColor().a; }

    engine::Engine world;
    engine::GameObject& canvas = world.CreateObject("DrivingCanvas");
    engine::Button* fade = nullptr;
    engine::Button* brake = nullptr;
    engine::Text* label = nullptr;
    OpacityCycler* cycler = nullptr;
};

TEST(OpacityCyclerTest, PressesStepThroughTheLevelsAndNestedElementsMultiply) {
    FaderRig rig;
    ASSERT_EQ(rig.cycler->canvasGroups.size(), 3u);  // the two buttons' images and the label
    const auto* brakeImage = rig.brake->gameObject().GetComponent<engine::Image>();
    struct Step {
        float button;  // alpha of a top-level element after the press
        float label;   // alpha of the element inside it
    };
    const Step steps[] = {{0.5f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.25f}};
    for (const Step& step : steps) {
        rig.fade->Press();
        EXPECT_FLOAT_EQ(rig.DrawnAlpha(*brakeImage), step.button) << "step " << rig.cycler->currentStep;
        EXPECT_FLOAT_EQ(rig.DrawnAlpha(*rig.label), step.label) << "step " << rig.cycler->currentStep;
    }
}

TEST(OpacityCyclerTest, FullyFadedControlsStillTakeTouches) {
    FaderRig rig;
    rig.fade->Press();
    rig.fade->Press();  // alpha 0
    const engine::Vector2 brakeCentre = rig.brake->gameObject().GetComponent<engine::RectTransform>()->position();
    const auto hits = rig.world.GetSubsystem<engine::EventSystem>()->RaycastAll(brakeCentre);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), &rig.brake->gameObject());
    EXPECT_TRUE(rig.brake->IsInteractable());
}

TEST(OpacityCyclerTest, MissingCanvasOrButtonIsOneErrorAndNoFading) {
    engine::LogCapture log;
    engine::Engine world;
    auto& cycler = world.CreateObject("Fader").AddComponent<OpacityCycler>();
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(log.Count("Canvas or Toggle Button is not assigned."), 1u);
    EXPECT_TRUE(cycler.canvasGroups.empty());
}

}  // namespace
}  // namespace game
