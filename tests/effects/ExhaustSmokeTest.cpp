// Exhaust smoke: one emitter per pipe made at the first frame, emission that follows the throttle above its
// threshold, the cold-start burst and the clearing when the player gets out.
#include "driving/MobileInput.h"
#include "effects/ExhaustSmokeController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/render/RenderSystem.h"
#include "player/VehicleRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ParticleSystem;

// With sixty steps to a second, Step(30) covers half a second and Step(70) about 1.17 seconds,
// which outlasts the one-second puffs of the template.
constexpr float kDt = 1.0f / 60.0f;

// A smoke template that would play by itself, so the controller's silencing shows.
engine::GameObject& SmokeTemplate(engine::Engine& world) {
    engine::GameObject& smoke = world.CreateTemplate("Smoke");
    auto& particles = smoke.AddComponent<ParticleSystem>();
    particles.playOnAwake = true;
    // One second of life at 30 puffs a second means that 30 frames of full throttle leave about 15
    // puffs in the air, so the checks for more than 5 have room to spare.
    particles.startLifetime = 1.0f;
    particles.rateOverTime = 30.0f;
    return smoke;
}

// A vehicle with two usable outlets and a third slot left empty. The constructor already runs one
// frame, so a test starts with the emitters made, the engine off and the console silenced until
// the rig is destroyed.
struct ExhaustRig {
    ExhaustRig() {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::RenderSystem>();
        vehicle = &world.CreateObject("Vehicle");
        left = &world.CreateObject("LeftPipe", &vehicle->transform()).transform();
        // Turning by -90 degrees about x points the left outlet's forward axis straight up, while
        // the right one keeps its unrotated axis. An emitter that ignored its outlet's rotation
        // would therefore fail on the left pipe.
        left->SetLocalPositionAndRotation({-0.3f, 2.0f, 1.0f}, engine::math::Euler(-90.0f, 0.0f, 0.0f));
        right = &world.CreateObject("RightPipe", &vehicle->transform()).transform();
        right->SetLocalPosition({0.3f, 2.0f, 1.0f});
        exhaust = &vehicle->AddComponent<ExhaustSmokeController>();
        // The template and the outlets have to be in place before the Step below, because the
        // emitters are made in that first frame.
        exhaust->exhaustPrefab = &SmokeTemplate(world);
        exhaust->exhaustPoints.resize(3);
        exhaust->exhaustPoints[0].exhaustTransform = left;
        exhaust->exhaustPoints[1].exhaustTransform = right;  // the third pipe has no outlet
        Step();
    }
    ~ExhaustRig() { engine::log::SetConsoleEnabled(true); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kDt);
    }
    // Gives null for a pipe that has no emitter. The index is not checked, so it must be 0 to 2.
    ParticleSystem* Emitter(int pipe) const {
        return exhaust->exhaustPoints[static_cast<size_t>(pipe)].exhaustParticle.get();
    }
    // Sets the flag and then applies it at once, without a frame. The tests that look at the puffs
    // directly after switching depend on this.
    void SwitchOn(bool on) {
        exhaust->SetEngineOn(on);
        exhaust->UpdateEmissionState();
    }

    engine::Engine world;
    engine::GameObject* vehicle = nullptr;
    engine::Transform* left = nullptr;
    engine::Transform* right = nullptr;
    ExhaustSmokeController* exhaust = nullptr;
};

TEST(ExhaustSmoke, TheFirstFrameMakesOneSilentEmitterAtEachOutlet) {
    ExhaustRig rig;
    EXPECT_NEAR(glm::dot(rig.left->forward(), engine::kVector3Up), 1.0f, 1e-5f) << "the left pipe points up";
    for (int pipe : {0, 1}) {
        ParticleSystem* emitter = rig.Emitter(pipe);
        ASSERT_TRUE(emitter) << pipe;
        EXPECT_EQ(emitter->transform().parent(), pipe == 0 ? rig.left : rig.right);
        EXPECT_EQ(emitter->transform().localPosition(), engine::kVector3Zero);
        EXPECT_NEAR(glm::dot(emitter->transform().forward(), emitter->transform().parent()->forward()), 1.0f, 1e-5f)
            << "along the outlet's axis";
        EXPECT_FALSE(emitter->isPlaying());
        EXPECT_FALSE(emitter->emissionEnabled);
        EXPECT_EQ(emitter->particleCount(), 0);
    }
    EXPECT_FALSE(rig.Emitter(2)) << "a pipe without an outlet gets no emitter";
}

TEST(ExhaustSmoke, TheThrottleSetsSpeedSizeAndEmissionAboveTheThreshold) {
    struct Case {
        float throttle;
        float speed;
        float size;
        bool emits;
    };
    // Speed follows 0.5 + 2.5 * t and size 0.2 + 0.3 * t, where t is the throttle without its
    // sign, limited to 1. For 0.5 that gives 1.75 and 0.35; for -1 and 2 it gives 3.0 and 0.5.
    // Speed and size change below the threshold too; only emission waits for it.
    const Case cases[] = {
        {0.0f, 0.5f, 0.2f, false},    // idle
        {0.1f, 0.75f, 0.23f, false},  // at the threshold: not above it
        {0.11f, 0.775f, 0.233f, true}, {0.5f, 1.75f, 0.35f, true},
        {1.0f, 3.0f, 0.5f, true},   // the accelerate control held
        {-1.0f, 3.0f, 0.5f, true},  // a negative input counts like a positive one
        {2.0f, 3.0f, 0.5f, true},   // limited to 1
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the emission state of one throttle from carrying over into
        // the next.
        ExhaustRig rig;
        rig.SwitchOn(true);
        MobileInput::Acceleration.Set(c.throttle);
        rig.Step(2);
        for (int pipe : {0, 1}) {
            const ParticleSystem& emitter = *rig.Emitter(pipe);
            EXPECT_NEAR(emitter.startSpeed, c.speed, 1e-4f) << c.throttle;
            EXPECT_NEAR(emitter.startSize, c.size, 1e-4f) << c.throttle;
            EXPECT_EQ(emitter.isEmitting(), c.emits) << c.throttle;
        }
    }
}

TEST(ExhaustSmoke, AVehicleThePlayerIsNotInMakesNoSmokeAtAnyThrottle) {
    ExhaustRig rig;
    MobileInput::Acceleration.Set(1.0f);
    // A full second at full throttle, long enough for dozens of puffs if the throttle alone could
    // start the smoke.
    rig.Step(60);
    EXPECT_EQ(rig.Emitter(0)->particleCount() + rig.Emitter(1)->particleCount(), 0);
}

TEST(ExhaustSmoke, ReleasingTheThrottleLetsTheSmokeFadeAndSwitchingOffClearsItAtOnce) {
    ExhaustRig rig;
    rig.SwitchOn(true);
    MobileInput::Acceleration.Set(1.0f);
    rig.Step(30);
    // The reference is kept through all the switching below, so the test also relies on the
    // controller reusing this emitter.
    ParticleSystem& emitter = *rig.Emitter(0);
    ASSERT_GT(emitter.particleCount(), 5);

    MobileInput::Acceleration.Set(0.0f);
    rig.Step();
    // Stopping and clearing are told apart here: emission has ended after one frame, but the puffs
    // already made must still be there.
    EXPECT_FALSE(emitter.isPlaying());
    EXPECT_GT(emitter.particleCount(), 5) << "the last puffs drift away";
    rig.Step(70);
    EXPECT_EQ(emitter.particleCount(), 0) << "gone after their lifetime";

    // Out of the vehicle while puffs are still in the air, held or just released: cleared in the call.
    for (float throttle : {1.0f, 0.0f}) {
        // With 1 the emitter is still emitting when the engine goes off; with 0 it has already
        // stopped but puffs remain. Clearing must work in both, so it can't depend on the emitter
        // playing.
        rig.SwitchOn(true);
        MobileInput::Acceleration.Set(1.0f);
        rig.Step(30);
        MobileInput::Acceleration.Set(throttle);
        rig.Step();
        ASSERT_GT(emitter.particleCount(), 0);
        rig.SwitchOn(false);
        EXPECT_EQ(emitter.particleCount(), 0) << throttle;
        EXPECT_FALSE(emitter.IsAlive());
    }
}

// The burst asked for with the engine off is dropped, not saved up: after switching on, a second
// request gives exactly 10 puffs and not 20. No frame runs in between, so the throttle can't add
// any.
TEST(ExhaustSmoke, TheColdStartBurstPuffsOnlyWhileTheEngineIsOn) {
    ExhaustRig rig;
    rig.exhaust->EmitColdStartBurst(10);
    EXPECT_EQ(rig.Emitter(0)->particleCount(), 0);
    rig.SwitchOn(true);
    rig.exhaust->EmitColdStartBurst(10);
    EXPECT_EQ(rig.Emitter(0)->particleCount(), 10);
    EXPECT_EQ(rig.Emitter(1)->particleCount(), 10);
}

// Through the entry component: getting in puffs once and the idle engine then makes no more; getting out clears.
TEST(ExhaustSmoke, GettingInPuffsOnceAndGettingOutClears) {
    testing::VehicleRig rig;
    rig.world.AddSubsystem<engine::RenderSystem>();
    testing::TractorParts tractor = rig.Tractor("Tractor", {0.0f, 0.0f, 5.0f});
    engine::Transform& outlet = rig.world.CreateObject("Outlet", &tractor.root->transform()).transform();
    auto& exhaust = tractor.root->AddComponent<ExhaustSmokeController>();
    exhaust.exhaustPrefab = &SmokeTemplate(rig.world);
    exhaust.exhaustPoints.resize(1);
    exhaust.exhaustPoints[0].exhaustTransform = &outlet;
    MobileInput::Acceleration.Set(0.0f);
    // The emitter must exist before the next line dereferences it, so frames run first.
    rig.Frame(5);
    ParticleSystem& emitter = *exhaust.exhaustPoints[0].exhaustParticle;

    tractor.entry->BeginEnter();
    EXPECT_TRUE(exhaust.engineOn);
    EXPECT_EQ(emitter.particleCount(), 10) << "inside the entry call";
    rig.Frame();
    EXPECT_FALSE(emitter.isEmitting()) << "idle: a single burst";
    rig.Frame(60);
    EXPECT_TRUE(tractor.entry->IsPlayerInside());
    // Puffs may have expired by now, hence at most 10; a higher count would mean that the idle
    // engine had gone on smoking.
    EXPECT_LE(emitter.particleCount(), 10);

    MobileInput::Acceleration.Set(1.0f);
    rig.Frame(20);
    EXPECT_TRUE(emitter.isEmitting());
    tractor.entry->BeginExit();
    EXPECT_FALSE(exhaust.engineOn);
    // No frame runs after BeginExit, so the clearing has to happen within that call rather than at
    // the end of the exit.
    EXPECT_EQ(emitter.particleCount(), 0);
    // The throttle control is not a member of the rig, so it is released here instead of being
    // left held.
    MobileInput::Acceleration.Set(0.0f);
}

}  // namespace
}  // namespace game
