// The AI drivers' cost: one physics step of N self-driving tractors on flat ground, and the whole village with
// every vehicle handed to AI, reported as game seconds simulated per wall second.
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "vehicles/ai/AITractorController.h"
#include "vehicles/ai/AIVehicleManager.h"
#include "vehicles/ai/UniversalAIToggleButton.h"

#include "BenchField.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 80.0f;  // metres between tractors: their weaving never brings two together
constexpr int kSettleSteps = 50;

void BM_AITractorStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.AddSubsystem<PhysicsWorld>();
    SceneManagerOptions options;
    options.assetRoot = bench::AssetRoot();
    auto& scenes = engine.AddSubsystem<SceneManager>(options);
    const SceneLoadResult loaded = bench::LoadField(engine, "FieldTractors.json");
    GameObject* tractor = scenes.templates().Get("FieldTractor");
    if (!loaded.ok() || !tractor) {
        state.SkipWithError("the field could not be loaded");
        return;
    }
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        const int column = i % side - side / 2;  // whole places on the grid
        const int row = i / side - side / 2;
        const Vector3 at(kSpacing * static_cast<float>(column), 0.3f, kSpacing * static_cast<float>(row));
        engine.Instantiate(*tractor, at, Quaternion(1, 0, 0, 0));
    }
    engine.Frame(kStep);  // first frame: every controller starts switched off
    for (game::AITractorController* ai : engine.FindObjectsOfType<game::AITractorController>()) ai->SetAIState(true);
    for (int i = 0; i < kSettleSteps; ++i) engine.Frame(kStep);
    for (auto _ : state) engine.Frame(kStep);
    double speed = 0.0;
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) speed += glm::length(body->velocity());
    state.counters["mean_speed"] = speed / count;
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The timed frame under its own name, so that bench/frame-instructions.sh counts its instructions alone.
[[gnu::noinline]] void TimedVillageFrame(Engine& engine, float seconds) { engine.Frame(seconds); }

// The village as the program runs it headless (the game's facilities with headless sound and its clips),
// with the global AI switch pressed: every vehicle drives itself (the tractors wander, the field tractor
// weaves, the car and the truck drive the road loop). `mean_speed` is the distance the AI vehicles covered in
// the timed part over its game time, so a village of stuck vehicles shows as one.
void BM_VillageUnderAI(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    Engine engine;
    engine.random().Seed(7);
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    village::AddGameFacilities(engine, facilities);
    engine.GetSubsystem<Input>()->SetScreenSize(1280, 720);
    if (!engine.GetSubsystem<SceneManager>()->LoadNow("Village").ok()) {
        state.SkipWithError("the village could not be loaded");
        return;
    }
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    game::UniversalAIToggleButton* globalSwitch = game::UniversalAIToggleButton::shared(engine).instance.get();
    if (!globalSwitch) {
        state.SkipWithError("the village has no global AI switch");
        return;
    }
    globalSwitch->ToggleAllAI();
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    std::vector<Rigidbody*> vehicles;
    for (game::AIVehicleManager* manager : engine.FindObjectsOfType<game::AIVehicleManager>()) {
        if (auto* body = manager->gameObject().GetComponent<Rigidbody>()) vehicles.push_back(body);
    }
    std::vector<Vector3> last;
    for (const Rigidbody* body : vehicles) last.push_back(body->position());
    double covered = 0.0;
    for (auto _ : state) {
        TimedVillageFrame(engine, kFrame);
        for (size_t i = 0; i < vehicles.size(); ++i) {
            const Vector3 now = vehicles[i]->position();
            covered += glm::distance(now, last[i]);
            last[i] = now;
        }
    }
    const double gameSeconds = static_cast<double>(state.iterations()) * kFrame;
    state.counters["vehicles"] = static_cast<double>(vehicles.size());
    state.counters["mean_speed"] =
        vehicles.empty() ? 0.0 : covered / gameSeconds / static_cast<double>(vehicles.size());
    state.counters["real_time_factor"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_AITractorStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VillageUnderAI)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
