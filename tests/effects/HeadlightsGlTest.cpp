// One drawn frame of a vehicle's headlights through the real window backend: with them on, the ground in the
// lit cone is brighter than with them off, and the lens glows. Skips where there is no display or GL driver.
#include "effects/HeadlightControllerURP.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gl/GlDisplay.h"
#include "platform/math/Rotations.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace game {
namespace {

// Mean brightness (0..255) of a square of pixels around (x, y), y from the top.
float Brightness(const std::string& path, int x, int y, int radius = 4) {
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return -1.0f;
    float sum = 0.0f;
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const unsigned char* p = data + ((y + dy) * width + (x + dx)) * 3;
            sum += (p[0] + p[1] + p[2]) / 3.0f;
            ++count;
        }
    }
    stbi_image_free(data);
    return sum / static_cast<float>(count);
}

TEST(HeadlightsGl, TheLitConeIsBrighterWithTheHeadlightsOn) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    engine::log::SetConsoleEnabled(false);
    engine::Engine world;
    world.MakeCurrent();
    world.AddSubsystem<engine::RenderSystem>();
    engine::WindowOptions options;
    options.title = "headlights test";
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    engine::GlDisplay* display = engine::GlDisplay::Attach(world, options);
    if (!display) GTEST_SKIP() << "no display or GL driver here";

    // Dusk: almost no sun or ambient light, no fog.
    auto& settings = world.CreateObject("Environment").AddComponent<engine::RenderSettings>();
    settings.sunIntensity = 0.02f;
    settings.ambientColor = {0.03f, 0.03f, 0.05f, 1.0f};
    settings.fogEnabled = false;
    // Looking down the road from above and behind the vehicle.
    engine::GameObject& view = world.CreateObject("Camera");
    view.SetTag("MainCamera");
    view.transform().SetPositionAndRotation({0.0f, 4.0f, -4.0f}, engine::math::Euler(30.0f, 0.0f, 0.0f));
    view.AddComponent<engine::Camera>();
    engine::GameObject& road = world.CreateObject("Road");
    road.transform().SetPosition({0.0f, -0.05f, 10.0f});
    road.AddComponent<engine::MeshFilter>().size = {20.0f, 0.1f, 40.0f};
    road.AddComponent<engine::MeshRenderer>().material().SetColorValue({0.5f, 0.5f, 0.5f, 1.0f});

    engine::GameObject& vehicle = world.CreateObject("Vehicle");
    engine::GameObject& lens = world.CreateObject("Lens", &vehicle.transform());
    lens.transform().SetLocalPositionAndRotation({0.0f, 1.0f, 0.0f}, engine::math::Euler(20.0f, 0.0f, 0.0f));
    lens.AddComponent<engine::MeshFilter>().size = {0.4f, 0.3f, 0.05f};
    lens.AddComponent<engine::MeshRenderer>();
    auto& headlights = vehicle.AddComponent<HeadlightControllerURP>();
    headlights.headlightMeshes.emplace_back(lens.GetComponent<engine::Renderer>());
    world.Frame(0.02f);

    const auto shoot = [&](const std::string& name) {
        const std::string path = ::testing::TempDir() + name;
        display->RequestScreenshot(path);
        world.Frame(0.02f);
        EXPECT_TRUE(display->lastScreenshotSucceeded());
        return path;
    };
    const std::string off = shoot("headlights_off.png");
    headlights.ToggleHeadlights();
    const std::string on = shoot("headlights_on.png");
    // The cone (tilted 20 degrees down) lights the road a few metres ahead of the lens, which sits a little
    // below the middle of the view.
    EXPECT_GT(Brightness(on, 160, 125), Brightness(off, 160, 125) + 40.0f) << "lit cone";
    EXPECT_GT(Brightness(on, 160, 147, 1), Brightness(off, 160, 147, 1) + 40.0f) << "the glowing lens";
    // Outside the cone, to the side, the headlights change little.
    EXPECT_LT(Brightness(on, 12, 20) - Brightness(off, 12, 20), 10.0f);
    if (!std::getenv("VILLAGE_KEEP_SCREENSHOTS")) {
        std::filesystem::remove(off);
        std::filesystem::remove(on);
    }
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
