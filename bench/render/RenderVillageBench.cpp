// The village drawn as a player sees it: a 1280 x 720 frame rendered off-screen through the real window backend
// (SDL's off-screen driver on the machine's GL driver), on foot and driving, at the low and the high quality.
// Counters: the scene's draw calls and triangles. The low quality draws what the renderer drew before shadows and
// smoothing, so it is the reference the high quality's frame time is read against in the same run.
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gl/GlDisplay.h"
#include "platform/gl/UiOverlay.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/DisplayOptions.h"
#include "platform/scenes/SceneManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace engine;
using nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;

// Walking on, or getting into the tractor and driving on at full throttle with a little steering.
json PlayScript(bool driving) {
    json events = json::array();
    events.push_back({{"at", 0.5}, {"hold", {260, 400}}, {"for", driving ? 2.2 : 3000.0}});
    if (driving) {
        events.push_back({{"at", 3.0}, {"key", "E"}});
        events.push_back({{"at", 4.0}, {"keyDown", "UpArrow"}});
        events.push_back({{"at", 6.0}, {"keyDown", "RightArrow"}});
    }
    return {{"clock", "game"}, {"coordinates", "reference"}, {"events", events}};
}

// range(0): 0 on foot, 1 driving; range(1): 0 low quality, 1 high.
void BM_RenderVillage(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    engine.random().Seed(3);
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.headlessAudio = true;
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    village::AddGameFacilities(engine, facilities);
    DisplayOptions* options = DisplayOptions::Of(engine);
    if (!options) options = &engine.AddSubsystem<DisplayOptions>();
    engine.GetSubsystem<Input>()->SetScreenSize(1280, 720);
    std::string error;
    engine.GetSubsystem<Input>()->SetSource(ScriptedInput::Parse(PlayScript(state.range(0) == 1), "play", error));
    if (!engine.GetSubsystem<SceneManager>()->LoadNow("Village").ok()) {
        log::SetConsoleEnabled(true);
        state.SkipWithError("the village could not be loaded");
        return;
    }
    // The first seconds of play (walking up, getting in) run undrawn; the window opens for the measured frames.
    while (engine.time().time < 8.0) engine.Frame(kFrame);
    WindowOptions window;
    window.title = "render bench";
    window.width = 1280;
    window.height = 720;
    window.vsync = false;
    GlDisplay* display = GlDisplay::Attach(engine, window);
    if (!display) {
        log::SetConsoleEnabled(true);
        state.SkipWithError("no GL driver here: nothing can be drawn");
        return;
    }
    display->SetOverlayProvider([&engine](Overlay& overlay, int, int) { UiOverlay::Build(engine, overlay); });
    options->vsync = false;
    options->graphicsQuality = state.range(1) == 1 ? GraphicsQuality::High : GraphicsQuality::Low;
    // A few frames to upload meshes, textures and text before the clock runs.
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    for (auto _ : state) {
        engine.Frame(kFrame);
        glFinish();  // the frame's drawing is done, not only queued
    }
    const GlRenderer::FrameStats& stats = display->renderer().lastSceneStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    log::SetConsoleEnabled(true);
}

}  // namespace

BENCHMARK(BM_RenderVillage)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"driving", "high"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
