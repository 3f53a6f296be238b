// The render system's lists of live components and the scene environment it resolves.
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks that the RenderSystem's renderer list follows components as they come and go, and that
// Environment() combines defaults, RenderSettings and a directional light. No frame is run: the
// tests change the scene and query the system straight afterwards, so both answers must be up to
// date at the call. For the sun, an enabled directional light takes precedence over the settings.
TEST(RenderSystemTest, ListsHoldLiveComponentsInCreationOrderEvenWhenAddedLate) {
    Engine engine;
    engine.MakeCurrent();
    auto& first = engine.CreateObject("First").AddComponent<MeshRenderer>();
    auto& hidden = engine.CreateObject("Hidden").AddComponent<MeshRenderer>();
    hidden.gameObject().SetActive(false);
    auto& render = engine.AddSubsystem<RenderSystem>();  // after the objects: picks up the live ones
    ASSERT_EQ(render.renderers().size(), 1u);

    auto& second = engine.CreateObject("Second").AddComponent<MeshRenderer>();
    hidden.gameObject().SetActive(true);
    // hidden was activated last but stands in the middle, because its place comes from when it was
    // created, not from when it became live.
    EXPECT_EQ(render.renderers(), (std::vector<Renderer*>{&first, &hidden, &second}));
    second.SetEnabled(false);
    // A disabled component and a destroyed object both leave the list, here without a frame in
    // between.
    engine.Destroy(first.gameObject());
    EXPECT_EQ(render.renderers(), (std::vector<Renderer*>{&hidden}));
}

TEST(RenderSystemTest, EnvironmentFromSettingsWithTheSunOfTheFirstDirectionalLight) {
    Engine engine;
    engine.MakeCurrent();
    auto& render = engine.AddSubsystem<RenderSystem>();
    EXPECT_EQ(render.Environment().skyColor, RenderEnvironment{}.skyColor) << "defaults without settings";

    auto& settings = engine.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fogDensity = 0.02f;
    // Deliberately of length 2, so that the check for -1 below fails if the direction is passed on
    // unscaled.
    settings.sunDirection = {0, -2, 0};
    EXPECT_FLOAT_EQ(render.Environment().fogDensity, 0.02f);
    EXPECT_NEAR(render.Environment().sunDirection.y, -1.0f, 1e-6f) << "normalised";

    GameObject& sunObject = engine.CreateObject("Sun");
    sunObject.transform().SetRotation(math::Euler(45, 0, 0));  // pitched 45 degrees down, shining toward +z
    auto& sun = sunObject.AddComponent<Light>();
    // These fields are set when the light is already in the scene, so Environment() must see their
    // present values and not those from when it was added.
    sun.type = LightType::Directional;
    sun.color = Color{1, 0.5f, 0.25f, 1};
    sun.intensity = 1.5f;
    const RenderEnvironment environment = render.Environment();
    // Pitching +z down by 45 degrees gives (0, -sin 45, cos 45), or about (0, -0.7071, 0.7071):
    // the direction in which the light travels.
    EXPECT_NEAR(environment.sunDirection.y, -0.7071f, 1e-4f);
    EXPECT_NEAR(environment.sunDirection.z, 0.7071f, 1e-4f);
    EXPECT_EQ(environment.sunColor, sun.color);
    EXPECT_FLOAT_EQ(environment.sunIntensity, 1.5f);
    sun.SetEnabled(false);
    EXPECT_NEAR(render.Environment().sunDirection.y, -1.0f, 1e-6f) << "a switched-off sun gives way to the settings";
}

}  // namespace
}  // namespace engine
