// One physics step of N vehicles from the game's own templates on flat ground, each handed to the AI by its
// entry component the way the village does it: tractors under their wander driver, cars and trucks (which have
// no driver of their own) held at a steady throttle and steering through the vehicle contract.
#include "app/GameFacilities.h"
#include "driving/IVehicleController.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"

#include "BenchField.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 50;

struct Fleet {
    const char* templateName;
    float spacing;   // metres between vehicles: driving never brings two together
    float throttle;  // held through Move for vehicles without a driver of their own; 0 leaves the AI alone
    float steer;
};

// The game's facilities and the vehicle field; the template of `templateName` set to drive under AI from its first
// frame. Null (with the benchmark marked failed) when the field or the template cannot be loaded.
GameObject* LoadField(benchmark::State& state, Engine& engine, const char* templateName) {
    engine.random().Seed(1);
    // The game's one facility list, so the vehicles' sound systems find their generated clips.
    village::GameFacilityOptions facilities;
    facilities.assetRoot = bench::AssetRoot();
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    village::AddGameFacilities(engine, facilities);
    const SceneLoadResult loaded = bench::LoadField(engine, "VehicleField.json");
    GameObject* vehicle = engine.GetSubsystem<SceneManager>()->templates().Get(templateName);
    if (!loaded.ok() || !vehicle) {
        state.SkipWithError("the vehicle field could not be loaded");
        return nullptr;
    }
    vehicle->GetComponent<game::UniversalVehicleEnterExit>()->aiEnabledByDefault = true;
    return vehicle;
}

// `count` copies of the template on a square grid `spacing` metres apart.
void PlaceFleet(Engine& engine, const GameObject& vehicle, int count, float spacing) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        const Vector3 at(spacing * static_cast<float>(i % side - side / 2), 0.05f,
                         spacing * static_cast<float>(i / side - side / 2));
        engine.Instantiate(vehicle, at, Quaternion(1, 0, 0, 0));
    }
}

// The timed frame under its own name, so that bench/work-per-vehicle.sh can count its instructions and the cache
// lines it reads from memory alone (callgrind's --toggle-collect).
[[gnu::noinline]] void TimedFrame(Engine& engine) { engine.Frame(kStep); }

void StepFleet(benchmark::State& state, const Fleet& fleet) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    GameObject* vehicle = LoadField(state, engine, fleet.templateName);
    if (!vehicle) return;
    PlaceFleet(engine, *vehicle, count, fleet.spacing);
    engine.Frame(kStep);  // first frame: the entry components hand the vehicles to the AI
    if (fleet.throttle != 0.0f) {
        for (game::IVehicleController* controller : engine.FindObjectsOfType<game::IVehicleController>()) {
            controller->Move(fleet.throttle);
            controller->Steer(fleet.steer);
        }
    }
    for (int i = 0; i < kSettleSteps; ++i) engine.Frame(kStep);
    // Each frame of 0.02 s is exactly one physics step, with the vehicles' frame work (gauges, wheel meshes).
    for (auto _ : state) TimedFrame(engine);
    double speed = 0.0;
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) speed += glm::length(body->velocity());
    state.counters["mean_speed"] = speed / count;
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TractorStep(benchmark::State& state) { StepFleet(state, {"Tractor", 60.0f, 0.0f, 0.0f}); }
// Cars circle at a third of their throttle with a quarter lock (below the drift's steering threshold).
void BM_CarStep(benchmark::State& state) { StepFleet(state, {"Car", 100.0f, 0.3f, 0.25f}); }
void BM_TruckStep(benchmark::State& state) { StepFleet(state, {"Truck", 100.0f, 0.3f, 0.2f}); }

// Setting up N tractors: copies of the template woken inside Instantiate, then the first frame, where every
// tractor's Start looks up what it works with (the drive-mode button, the main camera, the player). Linear in N
// when finds by type and tag cost what they find.
void BM_InstantiateTractors(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        GameObject* vehicle = LoadField(state, *engine, "Tractor");
        if (!vehicle) return;
        state.ResumeTiming();
        PlaceFleet(*engine, *vehicle, count, 60.0f);
        engine->Frame(kStep);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_tractor"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_InstantiateTractors)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TractorStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruckStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
