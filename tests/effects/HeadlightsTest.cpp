// Headlights: the spot lights made under the lenses, the lens emission and its keyword, toggling back and forth,
// the L key, the plain light switch, and the driving canvas control that reaches the vehicle the player is in.
#include "effects/HeadlightButton.h"
#include "effects/HeadlightControllerURP.h"
#include "effects/VehicleLightController.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "player/VehicleRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Light;
using engine::Material;

// Adds headlights to the tractors of the vehicle rig. The tests set up the component's fields
// first and then run a frame, since that is when the spot lights are made and the off state is
// applied.
struct LampRig : testing::VehicleRig {
    // A vehicle with a headlight component whose lens list is `lenses` (false: an empty slot). The lenses share
    // one material with a bystander renderer.
    HeadlightControllerURP& Headlights(testing::TractorParts& vehicle, std::initializer_list<bool> lenses) {
        auto& headlights = vehicle.root->AddComponent<HeadlightControllerURP>();
        float x = -0.5f;
        for (bool present : lenses) {
            engine::Renderer* lens = nullptr;
            if (present) {
                engine::GameObject& object = world.CreateObject("Lens", &vehicle.root->transform());
                object.transform().SetLocalPosition({x, 1.0f, 1.6f});
                object.AddComponent<engine::MeshFilter>();
                lens = &object.AddComponent<engine::MeshRenderer>();
                lens->SetSharedMaterial(lensMaterial);
            }
            // An empty slot is added as a null entry, so that lens i and spot light i keep the
            // same index.
            headlights.headlightMeshes.emplace_back(lens);
            // The position advances for empty slots too: {true, false, true} puts lenses at x =
            // -0.5 and 0.5 and leaves the middle free.
            x += 0.5f;
        }
        return headlights;
    }
    // Goes through material(), which gives the lens its own copy, and not through the shared
    // material. The slot must not be empty. Tests hold the returned reference across toggles, so
    // they rely on getting the copy that the controller writes to.
    static Material& LensOf(const HeadlightControllerURP& headlights, size_t i) {
        return headlights.headlightMeshes[i]->material();
    }

    // Kept by the rig so that a test can check that lighting a lens leaves this original alone.
    std::shared_ptr<Material> lensMaterial = std::make_shared<Material>("Lens");
};

TEST(Headlights, TheFirstFrameMakesOneDarkSpotLightPerLensKeepingEmptySlots) {
    LampRig rig;
    testing::TractorParts tractor = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
    HeadlightControllerURP& headlights = rig.Headlights(tractor, {true, false, true});
    // Set before the first frame because the spot lights take their colour from it when they are
    // made; a tinted value shows that it was really copied.
    headlights.emissionColor = {1.0f, 0.9f, 0.7f, 1.0f};
    rig.Frame();
    ASSERT_EQ(headlights.spotLights.size(), 3u);
    EXPECT_FALSE(headlights.spotLights[1]) << "no light for the empty slot";
    // Slot 2 is checked against lens 2, so a light list that closed up over the empty slot would
    // fail.
    for (size_t i : {0u, 2u}) {
        const Light* light = headlights.spotLights[i].get();
        ASSERT_TRUE(light) << i;
        EXPECT_EQ(light->gameObject().name(), "Auto_Headlight_Light");
        EXPECT_EQ(light->transform().parent(), &headlights.headlightMeshes[i]->transform()) << "slot " << i;
        // With no offset and no rotation of its own, the light shines along the lens's forward
        // axis, so turning the lens aims the beam.
        EXPECT_EQ(light->transform().localPosition(), engine::kVector3Zero);
        EXPECT_EQ(light->transform().localRotation(), engine::kQuaternionIdentity);
        EXPECT_EQ(light->type, engine::LightType::Spot);
        // The test sets neither range, intensity nor angle, so these three values are the
        // component's defaults.
        EXPECT_FLOAT_EQ(light->range, 25.0f);
        EXPECT_FLOAT_EQ(light->intensity, 10.0f);
        EXPECT_FLOAT_EQ(light->spotAngle, 60.0f);
        EXPECT_EQ(light->color, headlights.emissionColor);
        EXPECT_FALSE(light->enabled());
    }
}

TEST(Headlights, LensEmissionAndItsKeywordFollowTheIntensity) {
    struct Case {
        float intensityOff;
        bool keywordWhenOff;
    };
    // The default off intensity leaves the lenses dark; above 0 they keep a faint glow with the keyword on.
    for (const Case c : {Case{0.0f, false}, Case{0.5f, true}}) {
        LampRig rig;
        testing::TractorParts tractor = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
        HeadlightControllerURP& headlights = rig.Headlights(tractor, {true, true});
        // Must come before the frame below, which applies the off state; the checks that follow
        // read the emission without any toggle.
        headlights.intensityOff = c.intensityOff;
        headlights.emissionColor = {1.0f, 0.8f, 0.6f, 1.0f};
        rig.Frame();
        const float off = engine::color::LinearToGammaSpace(c.intensityOff);
        Material& lens = LampRig::LensOf(headlights, 0);
        EXPECT_EQ(lens.IsKeywordEnabled(Material::kEmissionKeyword), c.keywordWhenOff);
        // Every channel is the emission colour times the gamma-converted intensity. Alpha is
        // scaled as well, and since the colour's alpha is 1 it ends up equal to the factor itself.
        EXPECT_EQ(lens.GetColor(Material::kEmissionColor), (engine::Color{1.0f * off, 0.8f * off, 0.6f * off, off}));

        headlights.ToggleHeadlights();
        // The test never sets the on intensity, so 2 is the component's default.
        const float on = engine::color::LinearToGammaSpace(2.0f);
        EXPECT_TRUE(headlights.isOn);
        EXPECT_TRUE(lens.IsKeywordEnabled(Material::kEmissionKeyword));
        EXPECT_EQ(lens.GetColor(Material::kEmissionColor), (engine::Color{1.0f * on, 0.8f * on, 0.6f * on, on}));
        // Emission was read from lens 0 and the light is read from slot 1, so a toggle that
        // stopped after the first slot would be noticed.
        EXPECT_TRUE(headlights.spotLights[1]->enabled());
        EXPECT_FALSE(rig.lensMaterial->IsKeywordEnabled(Material::kEmissionKeyword))
            << "each lens glows on its own copy; the shared material is untouched";
    }
}

TEST(Headlights, TwoTogglesRestoreLightsAndEmission) {
    LampRig rig;
    testing::TractorParts tractor = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
    HeadlightControllerURP& headlights = rig.Headlights(tractor, {true, true});
    rig.Frame();
    Material& lens = LampRig::LensOf(headlights, 1);
    // Taken after the first frame, when the off state has been applied, so it is the value that
    // the second toggle has to bring back.
    const engine::Color before = lens.GetColor(Material::kEmissionColor);
    headlights.OnToggleHeadlightButton();
    headlights.OnToggleHeadlightButton();
    EXPECT_FALSE(headlights.isOn);
    EXPECT_FALSE(headlights.spotLights[0]->enabled());
    EXPECT_FALSE(headlights.spotLights[1]->enabled());
    EXPECT_FALSE(lens.IsKeywordEnabled(Material::kEmissionKeyword));
    EXPECT_EQ(lens.GetColor(Material::kEmissionColor), before);
}

TEST(Headlights, TheLKeyTogglesOnlyWithAKeyboard) {
    LampRig rig;
    testing::TractorParts tractor = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
    HeadlightControllerURP& headlights = rig.Headlights(tractor, {true});
    rig.Frame();
    rig.PressKey(engine::Key::L);
    EXPECT_TRUE(headlights.isOn);
    EXPECT_TRUE(headlights.spotLights[0]->enabled());
    // An odd number of frames matters: a toggle repeated on each of three frames would end with
    // the lights off, while two or four would hide the mistake.
    rig.Frame(3);
    EXPECT_TRUE(headlights.isOn) << "once per press";
    rig.input->SetKeyboardPresent(false);
    rig.PressKey(engine::Key::L);
    // Had this second press counted, it would have turned the lights off, so staying on shows that
    // it was ignored.
    EXPECT_TRUE(headlights.isOn);
}

TEST(Headlights, ThePlainSwitchTogglesItsLightsSkippingEmptySlots) {
    LampRig rig;
    engine::GameObject& car = rig.world.CreateObject("Car");
    auto& lights = car.AddComponent<VehicleLightController>();
    Light& left = rig.world.CreateObject("Left", &car.transform()).AddComponent<Light>();
    Light& right = rig.world.CreateObject("Right", &car.transform()).AddComponent<Light>();
    // Only the left light is switched off beforehand. Both must end up matching isHeadlightOn, so
    // each light is set from that flag and not flipped from its own state.
    left.SetEnabled(false);
    // The empty slot sits between the two lights, so a loop that stopped there instead of skipping
    // it would never reach the right one.
    lights.frontLights = {engine::Ref<Light>(&left), engine::Ref<Light>(), engine::Ref<Light>(&right)};
    lights.ToggleHeadlights();
    EXPECT_TRUE(lights.isHeadlightOn);
    EXPECT_TRUE(left.enabled() && right.enabled());
    lights.ToggleHeadlights();
    EXPECT_FALSE(lights.isHeadlightOn);
    EXPECT_FALSE(left.enabled() || right.enabled());
}

// The driving canvas is shared: its light control switches the vehicle the player is in, and nothing on foot.
TEST(Headlights, TheLightControlSwitchesTheVehicleThePlayerIsIn) {
    LampRig rig;
    testing::TractorParts first = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
    testing::TractorParts second = rig.Tractor("Tractor (Heavy)", {8.0f, 0.0f, 5.0f});
    HeadlightControllerURP& firstLights = rig.Headlights(first, {true});
    HeadlightControllerURP& secondLights = rig.Headlights(second, {true});
    // The second vehicle carries both kinds of light component, and one click has to switch the
    // two together.
    auto& plain = second.root->AddComponent<VehicleLightController>();
    engine::GameObject& control = rig.Control("LightsButton", {-200.0f, 250.0f});
    auto& button = control.AddComponent<engine::Button>();
    control.AddComponent<HeadlightButton>();
    rig.Frame();

    button.onClick.Invoke();
    EXPECT_FALSE(firstLights.isOn) << "on foot the control does nothing";
    second.entry->BeginEnter();
    // Gives the entry time to run before the control is used.
    rig.Frame(40);
    EXPECT_FALSE(button.shownOn());
    button.onClick.Invoke();
    EXPECT_TRUE(secondLights.isOn);
    EXPECT_TRUE(plain.isHeadlightOn);
    // The first tractor stands in the same world with its own headlights, so this shows that the
    // click goes to the occupied vehicle and not to every one.
    EXPECT_FALSE(firstLights.isOn);
    // The lights are checked straight after the click, but what the control shows is checked only
    // once a frame has run.
    rig.Frame();
    EXPECT_TRUE(button.shownOn()) << "the control shows the lights of the vehicle the player is in are on";
    button.onClick.Invoke();
    rig.Frame();
    EXPECT_FALSE(button.shownOn());
}

}  // namespace
}  // namespace game
