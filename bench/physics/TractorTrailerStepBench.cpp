// One frame of N tractors from the game's own template, each towing a hitched tipping trailer under its
// wander driver on flat ground: the hitch joints, the trailers' wheels and their frame work on top of the
// tractors'.
#include "implements/AttachTrailerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include "BenchField.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 60.0f;       // metres between pairs: wandering never brings two together
constexpr float kTrailerBehind = 6.2f;  // trailer origin behind the tractor's, eye on the hitch point
constexpr int kSettleSteps = 50;
constexpr int kHitchSteps = 10;  // the glide (0.1 s) and the joining step

void BM_TractorTrailerStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.random().Seed(1);
    engine.AddSubsystem<PhysicsWorld>();
    // The tractor template's sound system names its clips; a headless audio system finds them.
    AudioSettings audio;
    audio.backend = AudioBackendKind::Headless;
    audio.soundFolders = {VILLAGE_SOUND_DIR};
    engine.AddSubsystem<AudioSystem>(audio);
    SceneManagerOptions options;
    options.assetRoot = bench::AssetRoot();
    auto& scenes = engine.AddSubsystem<SceneManager>(options);
    const SceneLoadResult loaded = bench::LoadField(engine, "TractorTrailerField.json");
    GameObject* tractor = scenes.templates().Get("Tractor");
    GameObject* trailer = scenes.templates().Get("TippingTrailer");
    if (!loaded.ok() || !tractor || !trailer) {
        state.SkipWithError(("the tractor and trailer field could not be loaded: " + loaded.Summary()).c_str());
        return;
    }
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    std::vector<game::UniversalVehicleEnterExit*> tractors;
    std::vector<game::AttachTrailerController*> trailers;
    // Handed to the AI the way the village does it: the entry component starts the wander driver.
    tractor->GetComponent<game::UniversalVehicleEnterExit>()->aiEnabledByDefault = true;
    for (int i = 0; i < count; ++i) {
        const int column = i % side - side / 2;  // whole places on the grid
        const int row = i / side - side / 2;
        const Vector3 at(kSpacing * static_cast<float>(column), 0.05f, kSpacing * static_cast<float>(row));
        tractors.push_back(
            engine.Instantiate(*tractor, at, Quaternion(1, 0, 0, 0)).GetComponent<game::UniversalVehicleEnterExit>());
        trailers.push_back(
            engine.Instantiate(*trailer, at - Vector3(0.0f, 0.0f, kTrailerBehind), Quaternion(1, 0, 0, 0))
                .GetComponent<game::AttachTrailerController>());
    }
    for (int i = 0; i < kSettleSteps; ++i) engine.Frame(kStep);
    // Each trailer hitches the vehicle that is current when its attach button is pressed (the glide covers
    // however far the tractor has wandered meanwhile).
    game::VehicleManager* roster = game::VehicleManager::Instance(engine).get();
    for (int i = 0; i < count; ++i) {
        roster->ForceSetCurrentVehicle(tractors[static_cast<std::size_t>(i)]);
        trailers[static_cast<std::size_t>(i)]->AttachTrailer();
        for (int step = 0; step < kHitchSteps; ++step) engine.Frame(kStep);
    }
    roster->currentVehicle.Reset();
    int hitched = 0;
    for (game::AttachTrailerController* hitch : trailers) hitched += hitch->attached() ? 1 : 0;
    if (hitched != count) {
        state.SkipWithError("not every trailer hitched");
        return;
    }
    for (int i = 0; i < kSettleSteps; ++i) engine.Frame(kStep);
    for (auto _ : state) engine.Frame(kStep);
    double speed = 0.0;
    for (game::UniversalVehicleEnterExit* entry : tractors) {
        speed += glm::length(entry->gameObject().GetComponent<Rigidbody>()->velocity());
    }
    state.counters["mean_speed"] = speed / count;
    state.counters["per_pair"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TractorTrailerStep)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
