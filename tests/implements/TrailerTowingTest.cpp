// A tractor towing a trailer, both from the game's own templates, on the real physics: a U-turn at full lock,
// over the ramp and down a slope, at uneven frame times. The hitch must hold (the trailer's eye stays on the
// tractor's hitch point), nothing may fly off or blow up, and a parked pair must not shiver.
#include "driving/MobileInput.h"
#include "implements/AttachTrailerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace game {
namespace {

struct TrailerTowingRig {
    // The pair stands at `at`, pitched and heading as given (degrees); the trailer starts hitched.
    TrailerTowingRig(float inDt, engine::Vector3 at = {0.0f, 0.05f, 0.0f}, float pitch = 0.0f, bool hitchIt = true)
        : dt(inDt) {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::PhysicsWorld>();
        engine::AudioSettings audio;
        audio.backend = engine::AudioBackendKind::Headless;
        audio.soundFolders = {VILLAGE_SOUND_DIR};
        world.AddSubsystem<engine::AudioSystem>(audio);
        // The fixture scene names the game's templates, which a scene finds beside its own folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "trailer-towing-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        const std::filesystem::path source(VILLAGE_SOURCE_DIR);
        std::filesystem::create_directory_symlink(source / "assets" / "templates", root / "templates");
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::copy_file(source / "tests" / "fixtures" / "scenes" / "TowingGround.json",
                                   root / "scenes" / "TowingGround.json");
        engine::SceneManagerOptions options;
        options.assetRoot = root.string();
        auto& scenes = world.AddSubsystem<engine::SceneManager>(options);
        const auto result = scenes.LoadNow((root / "scenes" / "TowingGround.json").string());
        EXPECT_TRUE(result.ok()) << result.Summary();
        tractor = world.Find("Tractor");
        trailer = world.Find("Trailer");
        const engine::Quaternion turn = engine::math::Euler(pitch, 0.0f, 0.0f);
        tractor->transform().SetPositionAndRotation(at, turn);
        trailer->transform().SetPositionAndRotation(at + engine::math::Rotate(turn, {0.0f, 0.0f, -6.2f}), turn);
        hitch = trailer->GetComponent<AttachTrailerController>();
        body = trailer->GetComponent<engine::Rigidbody>();
        Seconds(1.0f);
        if (!hitchIt) return;
        tractor->GetComponent<UniversalVehicleEnterExit>()->BeginEnter();
        Seconds(0.5f);
        hitch->AttachTrailer();
        Seconds(1.0f);
        EXPECT_TRUE(hitch->attached());
        // Hitching a trailer that stood level on a slope pulls it into line first; count from the tow on.
        worstGap = 0.0f;
        lowestUp = 1.0f;
        fastest = 0.0f;
    }
    ~TrailerTowingRig() {
        MobileInput::Acceleration.Set(0.0f);
        MobileInput::Steering.Set(0.0f);
        MobileInput::Braking.Set(false);
        std::error_code error;
        std::filesystem::remove_all(root, error);
        engine::log::SetConsoleEnabled(true);
    }

    float Gap() const {
        return glm::distance(trailer->transform().Find("AttachPointTrailer")->position(),
                             tractor->transform().Find("TractorAttachPoint")->position());
    }
    // Steps `seconds`, keeping the worst the hitch and the trailer did meanwhile.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
            world.Frame(dt);
            if (!hitch || !hitch->attached()) continue;
            worstGap = std::max(worstGap, Gap());
            lowestUp = std::min(lowestUp, engine::math::Rotate(body->rotation(), engine::kVector3Up).y);
            fastest = std::max(fastest, glm::length(body->velocity()));
            const engine::Vector3 p = body->position();
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
    }
    float TractorKmh() const { return tractor->GetComponent<AdvancedTractorController>()->GetSpeed(); }

    float dt;
    std::filesystem::path root;
    engine::Engine world;
    engine::GameObject* tractor = nullptr;
    engine::GameObject* trailer = nullptr;
    AttachTrailerController* hitch = nullptr;
    engine::Rigidbody* body = nullptr;
    float worstGap = 0.0f;
    float lowestUp = 1.0f;
    float fastest = 0.0f;
    bool finite = true;
};

// The tractor's front tow point (for the tow rod) carries the hitch-point tag too, on a layer the trailer's zone
// does not see: nosing into the trailer offers no HITCH (which would glide the trailer through the tractor to
// its rear hitch point); backing onto it does.
TEST(TrailerTowingTest, OnlyTheRearHitchPointOffersHitchNotTheFrontTowPoint) {
    for (bool noseIn : {true, false}) {
        SCOPED_TRACE(noseIn ? "nose in" : "back on");
        TrailerTowingRig rig(1.0f / 60.0f, {0.0f, 0.05f, 0.0f}, 0.0f, false);
        // Driven from the start, and first driven away from the trailer (getting in lifts the tractor).
        rig.tractor->transform().SetPosition({0.0f, 0.05f, 20.0f});
        rig.tractor->GetComponent<UniversalVehicleEnterExit>()->BeginEnter();
        rig.Seconds(2.0f);
        ASSERT_FALSE(rig.hitch->inAttachZone());
        // Then placed with its front tow point, or its rear hitch point, 0.4 m past the trailer's drawbar eye.
        const engine::Vector3 eye = rig.trailer->transform().Find("AttachPointTrailer")->position();
        const engine::Vector3 point =
            rig.tractor->transform().Find(noseIn ? "FrontTowPoint" : "TractorAttachPoint")->localPosition();
        const engine::Quaternion turn = engine::math::Euler(0.0f, noseIn ? 180.0f : 0.0f, 0.0f);
        const engine::Vector3 target{eye.x, 0.05f, eye.z + 0.4f};
        rig.tractor->transform().SetPositionAndRotation(target - engine::math::Rotate(turn, {point.x, 0.0f, point.z}),
                                                        turn);
        rig.Seconds(1.0f);
        EXPECT_EQ(rig.hitch->inAttachZone(), !noseIn);
        EXPECT_EQ(rig.hitch->attachButton && rig.hitch->attachButton->activeSelf(), !noseIn);
    }
}

// Each row: a frame time. Full speed, then full lock for a whole circle and more, then a stop.
TEST(TrailerTowingTest, AUTurnAtFullLockKeepsTheHitchTogetherAndTheParkedPairStill) {
    for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        TrailerTowingRig rig(dt);
        MobileInput::Acceleration.Set(1.0f);
        rig.Seconds(3.0f);
        EXPECT_GT(rig.TractorKmh(), 10.0f);
        MobileInput::Steering.Set(1.0f);
        rig.Seconds(5.0f);
        MobileInput::Steering.Set(0.0f);
        MobileInput::Acceleration.Set(0.0f);
        MobileInput::Braking.Set(true);
        // The hitch's angular drives pull a trailer left at an angle back toward straight behind the tractor;
        // give it time to get there.
        rig.Seconds(8.0f);
        EXPECT_TRUE(rig.finite);
        EXPECT_LT(rig.worstGap, 0.05f);  // measured 3 to 7 mm
        EXPECT_GT(rig.lowestUp, 0.9f);   // never tipped or thrown
        EXPECT_LT(rig.fastest, 16.0f);   // never flung (the tractor tops out near 8 m/s)
        // Parked: no shiver of the trailer on its hitch.
        float restless = 0.0f;
        for (int i = 0; i < static_cast<int>(2.0f / dt); ++i) {
            rig.world.Frame(dt);
            restless = std::max(restless, glm::length(rig.body->velocity()) + glm::length(rig.body->angularVelocity()));
        }
        EXPECT_LT(restless, 0.02f);
        EXPECT_LT(rig.Gap(), 0.02f);
    }
}

TEST(TrailerTowingTest, OverTheRampAndDownASlopeTheHitchHolds) {
    struct Case {
        const char* what;
        engine::Vector3 start;
        float pitch;
        float seconds;
    };
    // The ramp climbs 15 degrees to a 2.8 m deck and drops off its end; the hill falls 10 degrees toward +z
    // (its surface is (40 - z) tan 10° high), the pair starting on it nose down.
    const Case cases[] = {
        {"up the ramp and off its deck", {60.0f, 0.05f, 20.0f}, 0.0f, 8.0f},
        {"down the 10 degree slope", {-60.0f, (40.0f - 12.0f) * 0.1763f + 0.05f, 12.0f}, 10.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrailerTowingRig rig(1.0f / 60.0f, c.start, c.pitch);
        MobileInput::Acceleration.Set(1.0f);
        rig.Seconds(c.seconds);
        MobileInput::Acceleration.Set(0.0f);
        MobileInput::Braking.Set(true);
        rig.Seconds(3.0f);
        EXPECT_TRUE(rig.finite);
        EXPECT_LT(rig.worstGap, 0.05f);  // measured 1 cm
        // Off the ramp's 2.8 m deck the pair lands nose first and the trailer pitches with it (59° at worst).
        EXPECT_GT(rig.lowestUp, 0.4f);
        EXPECT_LT(rig.fastest, 15.0f);
        EXPECT_LT(rig.Gap(), 0.03f);
        EXPECT_TRUE(rig.hitch->attached());
    }
}

}  // namespace
}  // namespace game
