// Particle emitters stepped by the render system: playing, alive, stopping, bursts and limits.
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Steps particle emitters through Engine::Frame with a RenderSystem present and checks their
// counts and states. The fixture emits 20 particles a second with a lifetime of 1 second, which at
// a step of 0.05 s makes about one birth per frame. Run() is what moves time forward; Play, Stop
// and Emit are called between frames, and their effect is checked before the next one. The last
// test builds its own engine to follow a system that does not loop.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.MakeCurrent();
        engine.AddSubsystem<RenderSystem>();
        GameObject& object = engine.CreateObject("Smoke");
        object.SetActive(false);  // set up before it plays on awake
        smoke = &object.AddComponent<ParticleSystem>();
        smoke->startLifetime = 1.0f;
        smoke->rateOverTime = 20.0f;
        smoke->startSpeed = 2.0f;
        object.SetActive(true);
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count. A quotient just under a whole number, such
        // as 13.9999 for 0.7 s, would otherwise lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) engine.Frame(kStep);
    }
    static constexpr float kStep = 0.05f;
    Engine engine;
    ParticleSystem* smoke = nullptr;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeThenStopEmittingLetsParticlesDieAfterTheirLifetime) {
    EXPECT_TRUE(smoke->isPlaying());
    Run(0.5f);
    EXPECT_TRUE(smoke->IsAlive());
    EXPECT_NEAR(smoke->particleCount(), 10, 1);  // 20 per second for half a second

    smoke->Stop(ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(smoke->isPlaying());
    EXPECT_FALSE(smoke->isEmitting());
    EXPECT_TRUE(smoke->IsAlive()) << "particles alive keep the system alive";
    const int left = smoke->particleCount();
    // Particles were born over the 0.5 s before the stop. After 0.7 s more, those from about the
    // first 0.2 s are past their lifetime and the later ones still live.
    Run(0.7f);
    EXPECT_GT(smoke->particleCount(), 0);
    EXPECT_LT(smoke->particleCount(), left) << "no new particles, the oldest retire";
    // Brings the time since the stop to 1.05 s, longer than the lifetime, so even the last
    // particle born has died.
    Run(0.35f);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_FALSE(smoke->IsAlive());
    EXPECT_TRUE(smoke->isStopped());
}

TEST_F(ParticleSystemTest, StopEmittingAndClearEndsAtOnce) {
    Run(0.5f);
    smoke->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_FALSE(smoke->IsAlive());
    smoke->Play();
    EXPECT_TRUE(smoke->isPlaying());
    Run(0.25f);
    EXPECT_GT(smoke->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitIgnoresTheSwitchAndTheMaximumCaps) {
    smoke->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    smoke->Play();
    smoke->emissionEnabled = false;
    Run(0.5f);
    EXPECT_EQ(smoke->particleCount(), 0) << "switched-off emission makes nothing";
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(smoke->isEmitting());

    // Emit adds its particles at once, without a frame and although emission is switched off.
    smoke->Emit(10);
    EXPECT_EQ(smoke->particleCount(), 10);
    smoke->maxParticles = 12;
    // Ten are alive and the maximum is 12, so only 2 of the 10 requested fit.
    smoke->Emit(10);
    EXPECT_EQ(smoke->particleCount(), 12);
    Run(1.05f);
    EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(ParticleSystemTest, AbsurdRateFillsTheMaximumAndNoMore) {
    smoke->maxParticles = 50;
    smoke->rateOverTime = 1e30f;  // a frame's births would overflow an int
    Run(0.1f);
    EXPECT_EQ(smoke->particleCount(), 50);
    // The system is already full, so even a huge request must add nothing.
    smoke->Emit(2'000'000'000);
    EXPECT_EQ(smoke->particleCount(), 50);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhenTheEmitterMovesAndFallUnderGravity) {
    smoke->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    // With no speed and no radius the particle starts exactly at the emitter's position, so
    // gravity alone moves it.
    smoke->startSpeed = 0.0f;
    smoke->shapeRadius = 0.0f;
    smoke->gravityModifier = 1.0f;
    smoke->Emit(1);
    // Moved after the birth: if the particle followed its emitter, x would be near 100 instead of
    // 0.
    smoke->transform().SetPosition({100, 0, 0});
    Run(0.5f);
    ASSERT_EQ(smoke->particleCount(), 1);
    const Vector3 p = smoke->WorldPosition(smoke->particles()[0]);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_LT(p.y, -0.9f);  // about g t^2 / 2 = 1.2 m, stepped explicitly
    // The range allows for the step order: ten steps of 0.05 s fall about 1.35 m if speed is
    // updated before position, and about 1.10 m the other way round.
    EXPECT_GT(p.y, -1.6f);
}

TEST_F(ParticleSystemTest, InactiveObjectFreezesItsParticles) {
    Run(0.25f);
    const int count = smoke->particleCount();
    smoke->gameObject().SetActive(false);
    // Twice the lifetime, so the particles would all be gone if they aged while inactive.
    Run(2.0f);
    EXPECT_EQ(smoke->particleCount(), count);
}

TEST(ParticleSystemDurationTest, NonLoopingSystemStopsAfterOneCycle) {
    Engine engine;
    engine.MakeCurrent();
    engine.AddSubsystem<RenderSystem>();
    auto& burst = engine.CreateObject("Burst").AddComponent<ParticleSystem>();
    // The object is already active here, so the fields are set after the component is added but
    // before the first frame, and no time passes with the default values.
    burst.looping = false;
    burst.duration = 0.3f;
    burst.startLifetime = 0.2f;
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    EXPECT_FALSE(burst.isPlaying());
    // Another 0.3 s outlasts the 0.2 s lifetime, so particles born before the cycle ended are gone
    // too.
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_FALSE(burst.IsAlive());
}

}  // namespace
}  // namespace engine
