// One physics step of N tractors from the game's own template, each under its wander driver on flat ground.
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneLoaderJson.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 60.0f;  // metres between tractors: wandering never brings two together
constexpr int kSettleSteps = 50;

void BM_TractorStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.random().Seed(1);
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    village::AddGameFacilities(engine, facilities);
    auto& scenes = *engine.GetSubsystem<SceneManager>();
    // The field lies outside the content folder but uses the game's own templates.
    SceneLoadOptions options;
    options.assetRoot = facilities.assetRoot;
    const SceneLoadResult loaded = SceneLoaderJson::Load(
        engine, std::string(VILLAGE_SOURCE_DIR) + "/bench/fixtures/TractorField.json", scenes.templates(), options);
    GameObject* tractor = scenes.templates().Get("Tractor");
    if (!loaded.ok() || !tractor) {
        state.SkipWithError("the tractor field could not be loaded");
        return;
    }
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        const Vector3 at(kSpacing * static_cast<float>(i % side - side / 2), 0.05f,
                         kSpacing * static_cast<float>(i / side - side / 2));
        // Handed to the AI the way the village does it: the entry component starts the wander driver.
        tractor->GetComponent<game::UniversalVehicleEnterExit>()->aiEnabledByDefault = true;
        engine.Instantiate(*tractor, at, Quaternion(1, 0, 0, 0));
    }
    for (int i = 0; i < kSettleSteps; ++i) engine.Frame(kStep);
    // Each frame of 0.02 s is exactly one physics step, with the tractors' frame work (gauges, wheel meshes).
    for (auto _ : state) engine.Frame(kStep);
    double speed = 0.0;
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) speed += glm::length(body->velocity());
    state.counters["mean_speed"] = speed / count;
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TractorStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
