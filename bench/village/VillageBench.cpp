// The village as a player plays it: the cost of one frame in steady play on foot and driving, with the heap
// allocations made per frame counted by a counting allocator, and the load of the village to its first frame.
#include "effects/AllocationCounter.h"

#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scenes/SceneManager.h"

#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using namespace engine;
using nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<Engine> MakeGame() {
    auto engine = std::make_unique<Engine>();
    engine->random().Seed(3);
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.headlessAudio = true;
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    village::AddGameFacilities(*engine, facilities);
    engine->GetSubsystem<Input>()->SetScreenSize(1280, 720);
    return engine;
}

// Steady play: on foot the player walks on (the joystick held), driving the tractor runs on at full throttle
// with a little steering, after the first seconds of getting there.
json PlayScript(bool driving) {
    json events = json::array();
    if (!driving) {
        events.push_back({{"at", 0.5}, {"hold", {260, 400}}, {"for", 3000}});
    } else {
        events.push_back({{"at", 0.5}, {"hold", {260, 400}}, {"for", 2.2}});
        events.push_back({{"at", 3.0}, {"key", "E"}});
        events.push_back({{"at", 4.0}, {"keyDown", "UpArrow"}});
        events.push_back({{"at", 6.0}, {"keyDown", "RightArrow"}});
    }
    return {{"clock", "game"}, {"coordinates", "reference"}, {"events", events}};
}

// The village loaded and played up to steady play (walking up, getting in, the first gears; then every cache and
// pool has its size); nullptr, with the benchmark skipped, when it cannot start.
std::unique_ptr<Engine> StartSteadyPlay(benchmark::State& state, bool driving) {
    auto engine = MakeGame();
    std::string error;
    auto script = ScriptedInput::Parse(PlayScript(driving), "steady play", error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine->GetSubsystem<Input>()->SetSource(std::move(script));
    if (!engine->GetSubsystem<SceneManager>()->LoadNow("Village").ok()) {
        state.SkipWithError("the village could not be loaded");
        return nullptr;
    }
    while (engine->time().time < 10.0) engine->Frame(kFrame);
    return engine;
}

// Frames of steady play with the heap allocations they make counted; range(0): 0 on foot, 1 driving the tractor.
void RunSteadyFrames(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    if (auto engine = StartSteadyPlay(state, state.range(0) == 1)) {
        const long long before = bench::HeapAllocations();
        for (auto _ : state) engine->Frame(kFrame);
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(state.iterations());
    }
    log::SetConsoleEnabled(true);
}

// One frame of the village in steady play.
void BM_VillageFrame(benchmark::State& state) { RunSteadyFrames(state); }

// The same over ten minutes of game time in one stretch, so that work done only every few seconds or minutes
// (the enter button's refresh, the network check, the AI's choices, smoke puffs coming and going) is inside the
// count however fast the machine is.
void BM_VillageSteadyStretch(benchmark::State& state) { RunSteadyFrames(state); }

// The timed frame under its own name, so that bench/frame-instructions.sh counts its instructions alone.
[[gnu::noinline]] void TimedVillageFrame(Engine& engine) { engine.Frame(kFrame); }

// The idle village: loaded, nobody touching anything, the player standing at the spawn point; timed after its
// first second, a fixed number of frames so that callgrind's count is the same on every run.
void BM_VillageIdle(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    auto engine = MakeGame();
    if (!engine->GetSubsystem<SceneManager>()->LoadNow("Village").ok()) {
        state.SkipWithError("the village could not be loaded");
        return;
    }
    while (engine->time().time < 1.0) engine->Frame(kFrame);
    for (auto _ : state) TimedVillageFrame(*engine);
    // An idle village should be mostly asleep: the bodies that still step every frame are what it costs.
    int awake = 0;
    for (Rigidbody* body : engine->FindObjectsOfType<Rigidbody>()) {
        if (!body->IsSleeping()) {
            ++awake;
            if (std::getenv("VILLAGE_BENCH_LIST_AWAKE"))
                std::fprintf(stderr, "awake: %s\n", body->gameObject().Path().c_str());
        }
    }
    state.counters["bodies_awake"] = awake;
    log::SetConsoleEnabled(true);
}

// The village from its file to its first frame (the facilities already made, as at start-up).
void BM_VillageLoad(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = MakeGame();
        state.ResumeTiming();
        const bool loaded = engine->GetSubsystem<SceneManager>()->LoadNow("Village").ok();
        engine->Frame(kFrame);
        state.PauseTiming();
        if (!loaded) state.SkipWithError("the village could not be loaded");
        engine.reset();
        state.ResumeTiming();
    }
    log::SetConsoleEnabled(true);
}

}  // namespace

BENCHMARK(BM_VillageFrame)->Arg(0)->Arg(1)->ArgName("driving")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VillageSteadyStretch)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("driving")
    ->Iterations(600 * 60)  // ten minutes of game time at 60 frames a second
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VillageIdle)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VillageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
