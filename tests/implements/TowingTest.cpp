// One tractor tows another on the rod, all from the game's own templates on real physics: joined at both ends,
// the leader pulls away, turns and brakes hard; both joints hold at their hitch points, the towed tractor steers
// after the rod and brakes itself instead of folding it, nothing blows up, and at rest nothing shivers. Frame
// times vary between 1/144 and 1/30 s as they do on a real screen.
#include "driving/MobileInput.h"
#include "implements/TowingRodAttachManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scenes/SceneManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "vehicles/tractor/TowedTractorWheels.h"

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

float Heading(const engine::Quaternion& rotation) {
    const engine::Vector3 forward = engine::math::Rotate(rotation, engine::kVector3Forward);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

float AngleBetween(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

TEST_F(TowingTest, ALeaderTowsAFollowerThroughABendAndAHardStopAndTheRodNeitherFoldsNorLetsGo) {
    auto* rod = world.Find("TowRod")->GetComponent<TowingRodAttachManager>();
    engine::GameObject& leader = *world.Find("Leader");
    engine::GameObject& follower = *world.Find("Follower");
    const engine::Transform& hitch = *leader.transform().Find("TractorAttachPoint");
    const engine::Transform& towPoint = *follower.transform().Find("FrontTowPoint");
    auto* towed = follower.GetComponent<TowedTractorWheels>();
    auto* followerDrive = follower.GetComponent<AdvancedTractorController>();
    ASSERT_TRUE(towed && followerDrive);
    // The follower as a player leaves it: controller switched off, every brake locked by its last parked step.
    for (auto* wheel : {followerDrive->frontLeft.get(), followerDrive->frontRight.get(), followerDrive->rearLeft.get(),
                        followerDrive->rearRight.get()}) {
        wheel->brakeTorque = followerDrive->brakeTorque;
    }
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
    // Taut but standing: the towed tractor keeps its brakes on.
    Seconds(0.5f, [] {});
    EXPECT_TRUE(towed->isOnTow());
    EXPECT_EQ(followerDrive->rearLeft->brakeTorque, followerDrive->brakeTorque);

    auto* followerBody = follower.GetComponent<engine::Rigidbody>();
    auto* rodBody = rod->gameObject().GetComponent<engine::Rigidbody>();
    const engine::Vector3 followerStart = followerBody->position();
    float worstGap = 0.0f, lowestUp = 1.0f, fastestDuringTow = 0.0f;
    auto watch = [&] {
        fastestDuringTow = std::max(fastestDuringTow, engine::math::Magnitude(followerBody->velocity()));
        worstGap = std::max({worstGap, engine::math::Distance(rod->frontHook->position(), hitch.position()),
                             engine::math::Distance(rod->rearHook->position(), towPoint.position())});
        lowestUp = std::min(lowestUp, engine::math::Rotate(followerBody->rotation(), engine::kVector3Up).y);
    };
    // At towing pace, about 10 km/h, as a player would hold it: pull away, a right-hand bend, then straight
    // onto the brake before the pair has lined up again.
    auto atTowingPace = [&] {
        watch();
        MobileInput::Acceleration.Set(drive->GetSpeed() < 10.0f ? 0.6f : 0.0f);
    };
    Seconds(5.0f, atTowingPace);
    EXPECT_GT(engine::math::Distance(followerBody->position(), followerStart), 5.0f);  // broke away and rolls
    MobileInput::Steering.Set(0.3f);
    Seconds(5.0f, atTowingPace);
    MobileInput::Steering.Set(0.0f);
    // It steered after the rod round the bend: the rod meets it nearly straight on.
    EXPECT_GT(Heading(followerBody->rotation()), 15.0f);
    EXPECT_LT(AngleBetween(Heading(followerBody->rotation()), Heading(rodBody->rotation())), 15.0f);
    MobileInput::Acceleration.Set(0.0f);
    MobileInput::Braking.Set(true);
    Seconds(4.0f, watch);
    EXPECT_TRUE(rod->IsFrontAttached() && rod->IsRearAttached());
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.9f);          // the towed tractor stays on its wheels
    EXPECT_LT(fastestDuringTow, 8.0f);  // nothing flung away
    // It braked itself on the rod rather than pushing it round: the rod still points along both tractors.
    EXPECT_LT(AngleBetween(Heading(followerBody->rotation()), Heading(rodBody->rotation())), 15.0f);
    EXPECT_LT(AngleBetween(Heading(leader.GetComponent<engine::Rigidbody>()->rotation()), Heading(rodBody->rotation())),
              45.0f);

    // At rest on the brake: nothing creeps or shivers, and the towed tractor holds its own brakes.
    float fastest = 0.0f, fastestSpin = 0.0f;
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
    EXPECT_EQ(followerDrive->frontLeft->brakeTorque, followerDrive->brakeTorque);
    MobileInput::Braking.Set(false);

    // Driven by the player again, the tractor's own controller has its wheels; let off the rod, it is parked.
    followerDrive->SetEnabled(true);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(towed->isOnTow());
}

}  // namespace
}  // namespace game
