// The village in a real window that is minimised, or sized to nothing, and then restored at another size: the
// world steps on undrawn, nothing reads the size 0 (no NaN or Inf in the camera or the interface, no line logged
// every frame, no GL error), a finger lifted meanwhile maps onto the last layout, a screenshot asked for then
// fails with one line, and the first frames back draw the village at the new size. Skips where there is no
// display or GL driver.
#include "app/GameFacilities.h"
#include "app/InputRecording.h"
#include "app/SdlInputPump.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gl/GlDisplay.h"
#include "platform/gl/UiOverlay.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Canvas.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace village {
namespace {

using engine::Input;
using engine::LogLevel;
using engine::Vector2;

constexpr float kUnevenFrames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};

bool IsFinite(const engine::Matrix4& matrix) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!std::isfinite(matrix[column][row])) return false;
        }
    }
    return true;
}

// The game as the program runs it in a window: its facilities, the window and its input pump, the interface
// overlay, and the village.
class WindowedVillage {
public:
    WindowedVillage() {
        engine.random().Seed(7);
        GameFacilityOptions facilities;
        facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
        facilities.soundFolders = {VILLAGE_SOUND_DIR};
        AddGameFacilities(engine, facilities);
        injector = std::make_unique<InputInjector>(*engine.GetSubsystem<Input>());
        engine::WindowOptions options;
        options.title = "minimised window test";
        options.width = 640;
        options.height = 360;
        options.vsync = false;
        display = engine::GlDisplay::Attach(engine, options);
        if (!display) return;
        pump = std::make_unique<SdlInputPump>(*injector, &display->window());
        display->SetOverlayProvider(
            [this](engine::Overlay& overlay, int, int) { engine::UiOverlay::Build(engine, overlay); });
        loaded = engine.GetSubsystem<engine::SceneManager>()->LoadNow("Village").ok();
    }
    ~WindowedVillage() {
        pump.reset();
        injector.reset();
        if (std::getenv("VILLAGE_KEEP_SCREENSHOTS")) return;
        std::error_code error;
        for (const std::string& path : written) std::filesystem::remove(path, error);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            pump->Pump();
            engine.Frame(kUnevenFrames[frames++ % 3]);
        }
    }
    void PushWindowEvent(SDL_WindowEventID event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(display->window().native());
        e.window.event = static_cast<Uint8>(event);
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushFinger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A screenshot of the next frame; the path when one was written.
    std::string Shoot(const std::string& name) {
        const std::string path = ::testing::TempDir() + name;
        std::filesystem::remove(path);
        display->RequestScreenshot(path);
        Frames(1);
        written.push_back(path);
        return path;
    }

    // Camera, render size, interface size and scale: all finite, and laid out for `width` x `height`.
    void ExpectLaidOutFor(int width, int height) {
        const engine::Camera* camera = engine::Camera::main(engine);
        ASSERT_NE(camera, nullptr);
        EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(width) / static_cast<float>(height));
        EXPECT_TRUE(IsFinite(camera->projectionMatrix()));
        EXPECT_TRUE(IsFinite(camera->worldToCameraMatrix()));
        const auto* render = engine.GetSubsystem<engine::RenderSystem>();
        EXPECT_EQ(render->screenWidth(), width);
        EXPECT_EQ(render->screenHeight(), height);
        EXPECT_EQ(Input::screenSize(), Vector2(static_cast<float>(width), static_cast<float>(height)));
        int roots = 0;
        for (const engine::Canvas* canvas : engine.FindObjectsOfType<engine::Canvas>()) {
            if (!canvas->isRootCanvas()) continue;
            ++roots;
            EXPECT_TRUE(std::isfinite(canvas->scaleFactor()) && canvas->scaleFactor() > 0.0f)
                << canvas->gameObject().name() << ": " << canvas->scaleFactor();
            EXPECT_TRUE(std::isfinite(canvas->size().x) && std::isfinite(canvas->size().y));
        }
        EXPECT_GT(roots, 0) << "the village has its interface";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    engine::Engine engine;
    std::unique_ptr<InputInjector> injector;  // it listens to the engine's input
    engine::GlDisplay* display = nullptr;
    std::unique_ptr<SdlInputPump> pump;
    bool loaded = false;
    int frames = 0;
    std::vector<std::string> written;
};

struct Picture {
    explicit Picture(const std::string& path) {
        int channels = 0;
        data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    }
    ~Picture() { stbi_image_free(data); }
    // Mean of one colour channel over a band of rows, y from the top.
    int MeanOfRows(int top, int bottom, int channel) const {
        long sum = 0, count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x, ++count) sum += data[(static_cast<size_t>(y) * width + x) * 3 + channel];
        }
        return count ? static_cast<int>(sum / count) : 0;
    }
    unsigned char* data = nullptr;
    int width = 0, height = 0;
};

TEST(MinimisedWindow, TheVillageStepsOnUndrawnAndIsDrawnAtTheNewSizeWhenRestored) {
    // The GL driver stays loaded to the end of the run, as in the game: unloading it with each window would leave
    // its own few allocations to the sanitizer build's leak check.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    engine::log::SetConsoleEnabled(false);
    struct Case {
        const char* what;
        // The events a system sends as the window goes away.
        std::vector<std::pair<SDL_WindowEventID, Vector2>> away;
    };
    const Case cases[] = {
        // X11 and others: the window keeps its size while it is minimised.
        {"minimised", {{SDL_WINDOWEVENT_HIDDEN, {}}, {SDL_WINDOWEVENT_MINIMIZED, {}}}},
        // Others report a minimised window as 0 x 0, as they do a window dragged down to nothing.
        {"sized to 0 x 0", {{SDL_WINDOWEVENT_SIZE_CHANGED, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;
        WindowedVillage game;
        if (!game.display) GTEST_SKIP() << "no display or GL driver here";
        ASSERT_TRUE(game.loaded);
        game.Frames(30);
        game.ExpectLaidOutFor(640, 360);

        // A finger is down on the view as the window goes; it is lifted while the window is away.
        game.PushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
        game.Frames(1);
        capture.Clear();
        for (const auto& [event, size] : c.away) {
            game.PushWindowEvent(event, static_cast<int>(size.x), static_cast<int>(size.y));
        }
        const long long stepsBefore = game.engine.time().physicsStepCount;
        game.Frames(20);
        EXPECT_FALSE(game.display->window().isDrawable());
        game.PushFinger(SDL_FINGERUP, 0.25f, 0.75f);
        game.Frames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        const engine::Touch lifted = Input::GetTouch(0);
        EXPECT_EQ(lifted.phase, engine::TouchPhase::Ended);
        EXPECT_FLOAT_EQ(lifted.position.x, 160.0f) << "a quarter of the last width";
        EXPECT_FLOAT_EQ(lifted.position.y, 90.0f) << "a quarter of the last height, from the bottom";
        game.Frames(40);
        EXPECT_GT(game.engine.time().physicsStepCount, stepsBefore + 30) << "the world steps on";
        game.ExpectLaidOutFor(640, 360);
        const std::string unseen = game.Shoot("minimised_unseen.png");
        EXPECT_FALSE(game.display->lastScreenshotSucceeded());
        EXPECT_FALSE(std::filesystem::exists(unseen));
        // One line as the drawing stops and one for the screenshot that could not be taken; nothing every frame.
        std::string warnings, errors;
        for (const engine::LogEntry& entry : capture.Entries()) {
            if (entry.level == LogLevel::Warning) warnings += entry.text + "\n";
            if (entry.level == LogLevel::Error) errors += entry.text + "\n";
        }
        EXPECT_EQ(warnings, "");
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_TRUE(capture.ContainsFragment("Screenshot '" + unseen + "' not written"));

        // Back, at a squarer size than before.
        SDL_SetWindowSize(game.display->window().native(), 480, 360);
        game.PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
        game.PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        game.PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 480, 360);
        game.Frames(3);
        const Picture shot(game.Shoot("minimised_restored.png"));
        ASSERT_TRUE(game.display->lastScreenshotSucceeded());
        ASSERT_NE(shot.data, nullptr);
        EXPECT_EQ(shot.width, 480);
        EXPECT_EQ(shot.height, 360);
        EXPECT_GT(shot.MeanOfRows(0, 30, 2), shot.MeanOfRows(0, 30, 0)) << "sky at the top";
        EXPECT_GT(shot.MeanOfRows(330, 360, 1), shot.MeanOfRows(330, 360, 2)) << "ground at the bottom";
        game.ExpectLaidOutFor(480, 360);
        EXPECT_TRUE(capture.Contains("The window is drawn again, at 480 x 360."));
    }
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace village
