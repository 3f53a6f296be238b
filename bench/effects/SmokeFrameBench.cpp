// One frame of the village with four tractors drifting on mixed ground (dirt yard, grass field, asphalt road)
// with their exhaust smoking at full throttle: the smoke components, the particle update and the particle draw
// submission (the camera-facing batch the GL backend uploads). Heap allocations are counted per frame: all of
// them, and those made inside the engine's frame (the rest are the particle batch's).
#include "AllocationCounter.h"
#include "driving/MobileInput.h"
#include "effects/ExhaustSmokeController.h"
#include "effects/RealisticTyreSmoke.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBatch.h"
#include "platform/render/RenderSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

struct Drifter {
    Rigidbody* body;
    float phase;
};

void BM_SmokeFrame(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    Engine world;
    world.random().Seed(1);
    SceneManagerOptions options;
    options.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    auto& scenes = world.AddSubsystem<SceneManager>(options);
    world.AddSubsystem<Input>();
    world.AddSubsystem<EventSystem>();
    world.AddSubsystem<PhysicsWorld>();
    auto& render = world.AddSubsystem<RenderSystem>();
    AudioSettings audio;
    audio.backend = AudioBackendKind::Headless;
    audio.soundFolders = {VILLAGE_SOUND_DIR};
    world.AddSubsystem<AudioSystem>(audio);
    const SceneLoadResult loaded = scenes.LoadNow("Village");
    GameObject* tractor = scenes.templates().Get("Tractor");
    GameObject* terrain = world.Find("Terrain");
    if (!loaded.ok() || !tractor || !terrain) {
        state.SkipWithError(("the village could not be loaded: " + loaded.Summary()).c_str());
        return;
    }
    // Two more tractors: one on the asphalt road, one on a grass field; the village's two stand in the yard.
    world.Instantiate(*tractor, {0.0f, 0.3f, -150.0f}, math::Euler(0.0f, 90.0f, 0.0f));
    world.Instantiate(*tractor, {-120.0f, 0.3f, 100.0f}, Quaternion(1, 0, 0, 0));
    std::vector<Drifter> drifters;
    for (game::RealisticTyreSmoke* smoke : world.FindObjectsOfType<game::RealisticTyreSmoke>()) {
        smoke->terrain = terrain->GetComponent<Terrain>();
        drifters.push_back({smoke->gameObject().GetComponent<Rigidbody>(), static_cast<float>(drifters.size())});
    }
    for (game::ExhaustSmokeController* exhaust : world.FindObjectsOfType<game::ExhaustSmokeController>()) {
        exhaust->SetEngineOn(true);
    }
    game::MobileInput::Acceleration.Set(1.0f);
    ParticleBatch batch;
    long long engineAllocations = 0;
    float time = 0.0f;
    // Each tractor slides round a circle of 12 m at 6 m/s whatever way it faces, so its tyres slip sideways
    // and forward in turn.
    const auto frame = [&] {
        time += kFrame;
        for (const Drifter& drifter : drifters) {
            const float angle = 0.5f * time + drifter.phase;
            drifter.body->SetVelocity({6.0f * std::cos(angle), drifter.body->velocity().y, 6.0f * std::sin(angle)});
        }
        const long long beforeFrame = bench::HeapAllocations();
        world.Frame(kFrame);
        engineAllocations += bench::HeapAllocations() - beforeFrame;
        const Camera* camera = render.mainCamera();
        const Transform& view = camera->transform();
        batch.Build(render, view.position(), view.forward(), view.right(), view.up());
    };
    for (int i = 0; i < 240; ++i) frame();  // smoke builds up to its steady amount

    const long long before = bench::HeapAllocations();
    engineAllocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const long long counted = bench::HeapAllocations() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(std::max(frames, 1LL));
    state.counters["engine_allocs_per_frame"] =
        static_cast<double>(engineAllocations) / static_cast<double>(std::max(frames, 1LL));
    state.counters["particles"] = batch.particleCount();
    int emitting = 0;
    for (const ParticleSystem* system : render.particleSystems()) emitting += system->isEmitting() ? 1 : 0;
    state.counters["emitting"] = emitting;
}

}  // namespace

BENCHMARK(BM_SmokeFrame)->Unit(benchmark::kMillisecond);
