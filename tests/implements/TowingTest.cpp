// One tractor tows another on the rod, all from the game's own templates on real physics: joined at both ends,
// the leader pulls away, turns and stops; both joints hold at their hitch points, nothing blows up, and at rest
// nothing shivers. Frame times vary between 1/144 and 1/30 s as they do on a real screen. The towed tractor's
// front wheels do not steer, so it swings wide in a bend and may fold the rod when the leader stops.
#include "core/MobileInput.h"
#include "implements/TowingRodAttachManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace game {
namespace {

// The leader's rear hitch point is 2.35 m behind it and the follower's front tow point 2.05 m ahead of it; the
// rod's hooks are 3 m apart, so the rod lies between them at hitch height.
const char* kScene = R"({
  "name": "Towing",
  "templates": ["templates/ExhaustSmoke.json", "templates/TyreSmokeAsphalt.json", "templates/TyreSmokeDirt.json",
                "templates/TyreSmokeGrass.json", "templates/Tractor.json", "templates/TowRod.json"],
  "objects": [
    {"name": "Ground", "tag": "Ground",
     "components": [{"type": "BoxCollider", "size": [400, 1, 400], "center": [0, -0.5, 0]}]},
    {"template": "Tractor", "name": "Leader", "position": [0, 0.05, 0]},
    {"template": "Tractor", "name": "Follower", "position": [0, 0.05, -7.4]},
    {"template": "TowRod", "position": [0, 0.6, -3.85]}
  ]})";

class TowingTest : public ::testing::Test {
protected:
    TowingTest() {
        engine::log::SetConsoleEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "towing-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        const char* source = std::getenv("VILLAGE_SOURCE_DIR");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(source ? source : VILLAGE_SOURCE_DIR) / "assets" / "templates", root_ / "templates");
        std::filesystem::create_directories(root_ / "scenes");
        std::ofstream(root_ / "scenes" / "Towing.json") << kScene;
        std::ofstream(root_ / "scenes" / "list.json")
            << R"({"scenes": [{"name": "Towing", "file": "scenes/Towing.json"}]})";
        world.AddSubsystem<engine::PhysicsWorld>();
        engine::AudioSettings audio;  // the tractors' sound systems name the generated clips
        audio.backend = engine::AudioBackendKind::Headless;
        audio.soundFolders = {VILLAGE_SOUND_DIR};
        world.AddSubsystem<engine::AudioSystem>(audio);
        engine::SceneManagerOptions options;
        options.assetRoot = root_.string();
        auto& scenes = world.AddSubsystem<engine::SceneManager>(options);
        const engine::SceneLoadResult loaded = scenes.LoadNow("Towing");
        EXPECT_TRUE(loaded.ok()) << loaded.Summary();
    }
    ~TowingTest() override {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
        engine::log::SetConsoleEnabled(true);
    }

    void Frame() {
        static constexpr float kFrameTimes[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};
        world.Frame(kFrameTimes[frame_++ % 3]);
    }
    void Seconds(float seconds, const std::function<void()>& eachFrame) {
        const double until = world.time().time + seconds;
        while (world.time().time < until) {
            Frame();
            eachFrame();
        }
    }

    std::filesystem::path root_;
    engine::Engine world;
    int frame_ = 0;
};

TEST_F(TowingTest, ALeaderTowsAFollowerThroughATurnAndBothJointsHold) {
    auto* rod = world.Find("TowRod")->GetComponent<TowingRodAttachManager>();
    engine::GameObject& leader = *world.Find("Leader");
    engine::GameObject& follower = *world.Find("Follower");
    const engine::Transform& hitch = *leader.transform().Find("TractorAttachPoint");
    const engine::Transform& towPoint = *follower.transform().Find("FrontTowPoint");
    for (int i = 0; i < 30; ++i) Frame();

    // Each tractor joins its own end, as a player driving each in turn would.
    rod->OnPlayerEnteredVehicle("Leader");
    rod->OnAttachButtonPressed();
    rod->OnPlayerEnteredVehicle("Follower");
    rod->OnAttachButtonPressed();
    ASSERT_TRUE(rod->IsFrontAttached());
    ASSERT_TRUE(rod->IsRearAttached());
    EXPECT_EQ(rod->GetAttachedTractorName("Front"), "Leader");
    EXPECT_EQ(rod->GetAttachedTractorName("Rear"), "Follower");
    rod->OnPlayerEnteredVehicle("Leader");

    auto* drive = leader.GetComponent<AdvancedTractorController>();
    drive->SetEnabled(true);
    drive->SetAIControl(false);
    drive->StartEngine();
    auto* followerBody = follower.GetComponent<engine::Rigidbody>();
    const engine::Vector3 followerStart = followerBody->position();
    float worstGap = 0.0f, lowestUp = 1.0f, fastestDuringTow = 0.0f;
    auto watch = [&] {
        fastestDuringTow = std::max(fastestDuringTow, engine::math::Magnitude(followerBody->velocity()));
        worstGap = std::max({worstGap, engine::math::Distance(rod->frontHook->position(), hitch.position()),
                             engine::math::Distance(rod->rearHook->position(), towPoint.position())});
        lowestUp = std::min(lowestUp, engine::math::Rotate(followerBody->rotation(), engine::kVector3Up).y);
    };
    // At towing pace, about 10 km/h, as a player would hold it: pull away, a right-hand bend, straighten out,
    // brake to a stop.
    auto atTowingPace = [&] {
        watch();
        MobileInput::Acceleration.Set(drive->GetSpeed() < 10.0f ? 0.6f : 0.0f);
    };
    Seconds(5.0f, atTowingPace);
    MobileInput::Steering.Set(0.3f);
    Seconds(5.0f, atTowingPace);
    MobileInput::Steering.Set(0.0f);
    Seconds(6.0f, atTowingPace);
    const engine::Vector3 heading = engine::math::Rotate(followerBody->rotation(), engine::kVector3Forward);
    EXPECT_GT(heading.x, 0.5f);  // it followed the leader round the bend
    // Roll out, then brake: the towed tractor has no brakes of its own, so a hard stop would fold the rod.
    MobileInput::Acceleration.Set(0.0f);
    Seconds(4.0f, watch);
    MobileInput::Braking.Set(true);
    Seconds(6.0f, watch);
    EXPECT_TRUE(rod->IsFrontAttached() && rod->IsRearAttached());
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.9f);  // the towed tractor stays on its wheels
    EXPECT_GT(engine::math::Distance(followerBody->position(), followerStart), 15.0f);
    EXPECT_LT(fastestDuringTow, 8.0f);  // nothing flung away

    // At rest on the brake: nothing creeps or shivers.
    float fastest = 0.0f, fastestSpin = 0.0f;
    auto* rodBody = rod->gameObject().GetComponent<engine::Rigidbody>();
    Seconds(2.0f, [&] {
        watch();
        for (auto* body : {followerBody, leader.GetComponent<engine::Rigidbody>(), rodBody}) {
            fastest = std::max(fastest, engine::math::Magnitude(body->velocity()));
        }
        fastestSpin = std::max(fastestSpin, engine::math::Magnitude(rodBody->angularVelocity()));
    });
    EXPECT_LT(fastest, 0.05f);
    EXPECT_LT(fastestSpin, 0.1f);
    EXPECT_LT(worstGap, 0.05f);
    MobileInput::Braking.Set(false);
}

}  // namespace
}  // namespace game
