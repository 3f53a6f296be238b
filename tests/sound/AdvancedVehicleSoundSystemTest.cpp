// The vehicle sound system on the headless clock: the engine's pitch and volume from speed and throttle, the
// gear dip and its cooldown, the condition loops, landing and impact one-shots with their thresholds, and
// who may be heard.
#include "SoundRig.h"

#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsTypes.h"
#include "player/UniversalVehicleEnterExit.h"

#include <gtest/gtest.h>

namespace game::testing {

ENGINE_REGISTER_AS(ScriptedVehicle, "ScriptedVehicle")

namespace {

engine::AudioSource* EngineSource(const SoundVehicle& v) { return v.sound->engineSource.get(); }

// A frame step and the headless voice read back: what the audio layer was really told.
float HeardPitch(const SoundVehicle& v) { return EngineSource(v)->state().settings.pitch; }

TEST(VehicleSoundSystem, EnginePitchAndVolumeFollowSpeedAndThrottle) {
    struct Row {
        float speed, input, pitch, volume;
    };
    const Row rows[] = {
        {0.0f, 0.0f, 0.9f, 0.6f},     // idle: the curve's start, the volume floor (0.3 x 2)
        {50.0f, 1.0f, 1.75f, 2.0f},   // half way up the curve, full throttle adds 0.2 and full volume
        {150.0f, 0.5f, 2.3f, 1.3f},   // above 100 km/h the curve holds 2.2; 2.2 + 0.2 x 0.5
        {120.0f, 1.0f, 2.4f, 2.0f},   // 2.2 + 0.2 x throttle at the top
        {0.0f, -1.0f, 0.7f, 0.6f},    // full reverse demand takes 0.2 off the pitch; the volume keeps its floor
        {20.0f, -0.5f, 1.06f, 0.6f},  // 0.9 + 0.2 x 1.3 - 0.1
    };
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Tractor");
    v.sound->StartEngine();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "speed " << row.speed << " input " << row.input);
        v.drive->speed = row.speed;
        v.drive->input = row.input;
        rig.Frame();
        EXPECT_NEAR(HeardPitch(v), row.pitch, 1e-4f);
        EXPECT_NEAR(EngineSource(v)->state().settings.volume, row.volume, 1e-4f);
        EXPECT_TRUE(EngineSource(v)->isPlaying());
    }
}

TEST(VehicleSoundSystem, EngineVolumeFactorScalesTheLoop) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Tractor");
    v.sound->engineVolume = 3.0f;
    v.sound->StartEngine();
    v.drive->input = 1.0f;
    rig.Frame();
    EXPECT_FLOAT_EQ(EngineSource(v)->volume, 3.0f);
}

TEST(VehicleSoundSystem, StartAndStopPlayTheirClipsAndStopTheLoops) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Tractor");
    v.sound->StartEngine();
    EXPECT_TRUE(v.sound->isEngineRunning());
    EXPECT_TRUE(EngineSource(v)->isPlaying());
    EXPECT_EQ(EngineSource(v)->clip, v.sound->engineClip);
    EXPECT_EQ(OneShots(v.sound->effectsSource()), (std::vector<std::pair<std::string, float>>{{"start", 1.5f}}));

    v.drive->speed = 30.0f;
    v.drive->braking = true;
    v.drive->reversing = true;
    rig.Frame();
    ASSERT_TRUE(v.sound->brakeLoopSource()->isPlaying());
    ASSERT_TRUE(v.sound->reverseLoopSource()->isPlaying());

    v.sound->StopEngine();
    EXPECT_FALSE(v.sound->isEngineRunning());
    EXPECT_FALSE(EngineSource(v)->isPlaying());
    EXPECT_FALSE(v.sound->brakeLoopSource()->isPlaying());
    EXPECT_FALSE(v.sound->reverseLoopSource()->isPlaying());
    // The start clip plays on to its end beside the stop clip.
    EXPECT_EQ(OneShots(v.sound->effectsSource()),
              (std::vector<std::pair<std::string, float>>{{"start", 1.5f}, {"stop", 1.5f}}));

    // The engine loop is silent while stopped: frame steps no longer write its pitch.
    EngineSource(v)->pitch = 1.0f;
    v.drive->speed = 100.0f;
    rig.Frame();
    EXPECT_FLOAT_EQ(EngineSource(v)->pitch, 1.0f);
}

TEST(VehicleSoundSystem, EveryEffectSourceIsPositionalAndQuietAtWake) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Tractor");
    const std::vector<engine::AudioSource*> sources = v.root->GetComponents<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 5u);  // engine, one-shots, brake, reverse, drift
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(sources[i]->spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(sources[i]->minDistance, 5.0f);
        EXPECT_FLOAT_EQ(sources[i]->maxDistance, 80.0f);
        EXPECT_EQ(sources[i]->rolloffMode, engine::RolloffMode::Logarithmic);
        EXPECT_EQ(sources[i]->loop, i != 1);
        EXPECT_FALSE(sources[i]->isPlaying());
    }
}

// Changes at uneven frame times: the dip is applied in the frame of the change, lasts 0.15 s of game time,
// and the gear is not read again for 0.5 s.
TEST(VehicleSoundSystem, GearChangeDipsThePitchOnceWithinItsCooldown) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Car");
    v.drive->speed = 50.0f;  // curve 1.55
    v.drive->gear = 2;
    v.sound->StartEngine();
    rig.Frame(1.0f / 144.0f);  // first reading after set-up: remembered, no dip
    EXPECT_NEAR(HeardPitch(v), 1.55f, 1e-4f);

    v.drive->gear = 3;
    rig.Frame(1.0f / 144.0f);
    EXPECT_NEAR(HeardPitch(v), 1.55f * 0.7f, 1e-4f) << "dip heard in the frame of the change";
    rig.Frame(1.0f / 30.0f);
    EXPECT_NEAR(HeardPitch(v), 1.55f, 1e-4f) << "the next engine update writes the curve again";

    v.drive->gear = 4;  // within the cooldown: not read
    for (int i = 0; i < 10; ++i) {
        rig.Frame(1.0f / 60.0f);
        EXPECT_NEAR(HeardPitch(v), 1.55f, 1e-4f);
    }
    // After the cooldown the gear is compared with 3, the one recorded when the dip began: one more dip.
    bool dipped = false;
    for (int i = 0; i < 30 && !dipped; ++i) {
        rig.Frame(1.0f / 60.0f);
        dipped = HeardPitch(v) < 1.5f;
    }
    EXPECT_TRUE(dipped);
}

TEST(VehicleSoundSystem, NeutralNeverDipsButIsRemembered) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Car");
    v.drive->speed = 50.0f;
    v.drive->gear = 1;
    v.sound->StartEngine();
    rig.Frame();
    for (int gear : {0, 2}) {  // into neutral, then out of it into 2: neither dips
        v.drive->gear = gear;
        rig.Frame();
        EXPECT_NEAR(HeardPitch(v), 1.55f, 1e-4f) << "gear " << gear;
    }
}

TEST(VehicleSoundSystem, ConditionLoopsFollowTheirThresholds) {
    struct Row {
        const char* what;
        float speed;
        bool braking, reversing;
        float sideways;  // m/s along the vehicle's right axis
        bool brake, reverse, drift;
    };
    const Row rows[] = {
        {"braking at walking pace", 2.0f, true, false, 0.0f, false, false, false},
        {"braking above 2 km/h", 2.5f, true, false, 0.0f, true, false, false},
        {"reversing at 1 km/h", 1.0f, false, true, 0.0f, false, false, false},
        {"reversing above 1 km/h", 1.5f, false, true, 0.0f, false, true, false},
        {"sliding at 20 km/h without braking", 20.0f, false, false, 4.0f, false, false, false},
        {"braking at 20 km/h sliding at 4 m/s", 20.0f, true, false, 4.0f, true, false, true},
        {"braking at 20 km/h sliding left at 4 m/s", 20.0f, true, false, -4.0f, true, false, true},
        {"braking at 20 km/h sliding just under 3 m/s", 20.0f, true, false, 2.95f, true, false, false},
        {"braking at 15 km/h sliding at 4 m/s", 15.0f, true, false, 4.0f, true, false, false},
    };
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Car");
    // Turned a quarter round: the vehicle's right is world -z, so sideways must be read in its own frame.
    v.root->transform().SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        v.drive->speed = row.speed;
        v.drive->braking = row.braking;
        v.drive->reversing = row.reversing;
        v.body->SetVelocity(v.root->transform().right() * row.sideways);
        rig.Frame();
        EXPECT_EQ(v.sound->brakeLoopSource()->isPlaying(), row.brake);
        EXPECT_EQ(v.sound->reverseLoopSource()->isPlaying(), row.reverse);
        EXPECT_EQ(v.sound->driftLoopSource()->isPlaying(), row.drift);
        if (row.brake) {
            EXPECT_FLOAT_EQ(v.sound->brakeLoopSource()->volume, 0.8f);
        }
        if (row.reverse) {
            EXPECT_FLOAT_EQ(v.sound->reverseLoopSource()->volume, 0.7f);
        }
        if (row.drift) {
            EXPECT_FLOAT_EQ(v.sound->driftLoopSource()->volume, 0.8f);
        }
    }
}

TEST(VehicleSoundSystem, ALoopThatHoldsIsNotRestarted) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Car");
    v.drive->speed = 30.0f;
    v.drive->reversing = true;
    rig.Frames(30);
    EXPECT_GT(v.sound->reverseLoopSource()->time(), 0.4f);
}

TEST(VehicleSoundSystem, LandingPlaysAboveThreeMetresASecondScaledByImpact) {
    struct Row {
        float fallSpeed;  // m/s downward in the frame before touch-down
        bool heard;
        float scale;
    };
    const Row rows[] = {{3.0f, false, 0.0f}, {4.0f, true, 0.5f}, {8.0f, true, 0.8f}, {20.0f, true, 1.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fallSpeed);
        SoundRig rig;
        SoundVehicle v = rig.Vehicle("Tractor");
        v.drive->grounded = false;
        v.body->SetVelocity({0.0f, -row.fallSpeed, 0.0f});
        rig.Frame(1.0f / 144.0f);
        v.drive->grounded = true;
        v.body->SetVelocity(engine::kVector3Zero);  // contact took the speed away
        rig.Frame(1.0f / 30.0f);
        const auto shots = OneShots(v.sound->effectsSource());
        if (!row.heard) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0].first, "landing");
            EXPECT_NEAR(shots[0].second, row.scale, 1e-5f);
        }
    }
}

TEST(VehicleSoundSystem, CollisionsAboveFiveMetresASecondAreHeardExceptWithTheGround) {
    struct Row {
        float speed;
        const char* tag;
        bool heard;
        float scale;
    };
    const Row rows[] = {
        {5.0f, "Untagged", false, 0.0f},
        {8.0f, "Untagged", true, 0.8f},
        {30.0f, "Untagged", true, 1.5f},
        {30.0f, "Ground", false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.speed << " " << row.tag);
        SoundRig rig;
        SoundVehicle v = rig.Vehicle("Tractor");  // engine off: a parked vehicle is heard too
        engine::GameObject& wall = rig.world.CreateObject("Wall");
        wall.SetTag(row.tag);
        engine::Collision hit;
        hit.gameObject = &wall;
        hit.relativeVelocity = {0.0f, 0.6f * row.speed, 0.8f * row.speed};
        v.root->SendCollisionEnter(hit);
        const auto shots = OneShots(v.sound->effectsSource());
        if (!row.heard) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_NEAR(shots[0].second, row.scale, 1e-5f);
        }
    }
}

// With the flag cleared only the roster's current vehicle sounds: its loops, impacts and horn.
TEST(VehicleSoundSystem, WithoutForceStartOnlyTheDrivenVehicleIsHeard) {
    SoundRig rig;
    SoundVehicle driven = rig.Vehicle("Driven");
    SoundVehicle parked = rig.Vehicle("Parked");
    for (SoundVehicle* v : {&driven, &parked}) {
        v->sound->forceStartForAI = false;
        v->drive->speed = 30.0f;
        v->drive->braking = true;
    }
    driven.root->SetActive(false);
    auto& entry = driven.root->AddComponent<UniversalVehicleEnterExit>();
    driven.root->SetActive(true);
    rig.roster->currentVehicle.Reset(&entry);
    rig.Frame();
    EXPECT_TRUE(driven.sound->IsAllowed());
    EXPECT_FALSE(parked.sound->IsAllowed());
    EXPECT_TRUE(driven.sound->brakeLoopSource()->isPlaying());
    EXPECT_FALSE(parked.sound->brakeLoopSource()->isPlaying());

    engine::GameObject& wall = rig.world.CreateObject("Wall");
    engine::Collision hit;
    hit.gameObject = &wall;
    hit.relativeVelocity = {0.0f, 0.0f, 20.0f};
    for (SoundVehicle* v : {&driven, &parked}) {
        v->root->SendCollisionEnter(hit);
        v->sound->PlayHorn();
    }
    EXPECT_EQ(OneShots(driven.sound->effectsSource()),
              (std::vector<std::pair<std::string, float>>{{"crash", 1.5f}, {"horn", 1.2f}}));
    EXPECT_TRUE(OneShots(parked.sound->effectsSource()).empty());

    rig.roster->currentVehicle.Reset();
    EXPECT_FALSE(driven.sound->IsAllowed());
    parked.sound->forceStartForAI = true;
    EXPECT_TRUE(parked.sound->IsAllowed());
}

TEST(VehicleSoundSystem, WithoutAControllerItLogsOnceAndStaysInert) {
    SoundRig rig;
    engine::LogCapture log;
    SoundVehicle v;
    v.root = &rig.world.CreateObject("Broken");
    v.root->SetActive(false);
    auto& sound = v.root->AddComponent<AdvancedVehicleSoundSystem>();
    sound.engineClip = Tone("engine");
    sound.hornClip = Tone("horn");
    v.root->SetActive(true);
    EXPECT_EQ(log.Count("Vehicle controller must implement IVehicleController."), 1u);
    EXPECT_FALSE(sound.enabled());
    sound.StartEngine();
    sound.PlayHorn();
    EXPECT_FALSE(sound.isEngineRunning());
    EXPECT_TRUE(v.root->GetComponents<engine::AudioSource>().empty());
}

TEST(VehicleSoundSystem, MissingClipsSkipTheirEffectsOnly) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Quiet", false);
    v.sound->engineStopClip = Tone("stop", 0.5f);
    v.sound->StartEngine();  // no engine clip: not running
    EXPECT_FALSE(v.sound->isEngineRunning());
    v.drive->speed = 30.0f;
    v.drive->braking = true;
    v.drive->reversing = true;
    rig.Frame();
    v.sound->PlayHorn();
    EXPECT_FALSE(v.sound->brakeLoopSource()->isPlaying());
    EXPECT_TRUE(OneShots(v.sound->effectsSource()).empty());
    v.sound->StopEngine();  // still plays the stop clip
    EXPECT_EQ(OneShots(v.sound->effectsSource()), (std::vector<std::pair<std::string, float>>{{"stop", 1.5f}}));
}

// The dip's restore waits in game time: paused (time scale 0) the dipped pitch holds.
TEST(VehicleSoundSystem, GearDipWaitsWithThePausedGame) {
    SoundRig rig;
    SoundVehicle v = rig.Vehicle("Car");
    v.drive->speed = 50.0f;
    v.sound->StartEngine();
    rig.Frame();
    v.drive->gear = 2;
    rig.Frame();
    v.sound->SetEnabled(false);  // no engine updates while paused; only the sequence can touch the pitch
    rig.world.time().timeScale = 0.0f;
    rig.Frames(30);
    EXPECT_NEAR(EngineSource(v)->pitch, 1.55f * 0.7f, 1e-4f);
    rig.world.time().timeScale = 1.0f;
    rig.Frames(30);
    EXPECT_NEAR(EngineSource(v)->pitch, 1.55f, 1e-4f);
}

}  // namespace
}  // namespace game::testing
