// Driving on the real physics: holding accelerate or reverse from rest on flat ground, and the wander driver.
#include "TractorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace game {
namespace {

using testing::TractorRig;

// Forward speed along the tractor's own axis, km/h (negative backward).
float ForwardKmh(const TractorRig& rig) {
    return engine::math::Rotate(engine::math::Inverse(rig.body->rotation()), rig.body->velocity()).z * 3.6f;
}

TEST(TractorScenarioTest, HoldingAccelerateFromRestGainsSpeedToTheCutOffAndStaysUpright) {
    TractorRig rig({0.0f, 0.9f, 0.0f}, true, 1000.0f);
    rig.Settle();
    MobileInput::player->throttle = 1.0f;
    float previous = 0.0f;
    rig.Seconds(1.0f);
    EXPECT_GT(ForwardKmh(rig), 3.0f);  // pulling away
    float lowest = 1e9f, highest = -1e9f, minUp = 1.0f;
    for (int step = 0; step < 50 * 19; ++step) {
        rig.Step();
        minUp = std::min(minUp, rig.Upness());
        if (step >= 50 * 9) {  // after ten seconds: held at the cut-off
            lowest = std::min(lowest, rig.tractor->GetSpeed());
            highest = std::max(highest, rig.tractor->GetSpeed());
        }
        previous = rig.tractor->GetSpeed();
    }
    EXPECT_GT(lowest, 25.0f);
    EXPECT_LT(highest, 32.0f);
    EXPECT_GT(ForwardKmh(rig), 25.0f);
    EXPECT_GT(minUp, 0.95f);
    EXPECT_FALSE(rig.tractor->IsAirborne());
    // The cockpit label reads the speed as the last step began.
    const std::string label = rig.tractor->speedText->text;
    EXPECT_TRUE(label.ends_with(" km/h")) << label;
    EXPECT_NEAR(std::stof(label), previous, 1.0f) << label;
}

TEST(TractorScenarioTest, HoldingReverseFromRestBacksUpToAboutTwelveKmh) {
    TractorRig rig({0.0f, 0.9f, 0.0f}, true, 1000.0f);
    rig.Settle();
    MobileInput::player->reverse = true;
    rig.Seconds(10.0f);
    float lowest = 1e9f, highest = -1e9f;
    for (int step = 0; step < 250; ++step) {
        rig.Step();
        lowest = std::min(lowest, -ForwardKmh(rig));
        highest = std::max(highest, -ForwardKmh(rig));
    }
    EXPECT_GT(lowest, 9.0f);
    EXPECT_LT(highest, 13.5f);
    EXPECT_GT(rig.Upness(), 0.95f);
}

TEST(TractorScenarioTest, AnAITractorWandersForAMinuteWithoutLeavingTheGroundOrTipping) {
    TractorRig rig({0.0f, 0.9f, 0.0f}, true, 1000.0f);
    rig.engine.random().Seed(2024);
    rig.Settle();
    rig.tractor->SetAIControl(true);
    rig.tractor->StartEngine();
    float minUp = 1.0f, totalKmh = 0.0f;
    int airborneSteps = 0;
    const int steps = 60 * 50;
    for (int step = 0; step < steps; ++step) {
        rig.Step();
        minUp = std::min(minUp, rig.Upness());
        if (rig.tractor->IsAirborne()) ++airborneSteps;
        totalKmh += rig.tractor->GetSpeed();
    }
    EXPECT_EQ(airborneSteps, 0);
    EXPECT_GT(minUp, 0.8f);
    EXPECT_GT(totalKmh / steps, 5.0f);  // keeps moving
    EXPECT_GT(rig.tractor->GetSpeed(), 1.0f);
}

}  // namespace
}  // namespace game
