// The global driving input as the on-screen buttons write it.
#include "driving/DisplayText.h"
#include "driving/ILiftRouter.h"
#include "driving/IVehicleSwitch.h"
#include "driving/MobileInput.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Stand-ins for the lift router and the vehicle roster, put in the engine's registry where the real ones claim
// their place.
class LiftRouterStandIn final : public engine::Behaviour, public ILiftRouter {
public:
    // Values in order of arrival, so a test can check the whole sequence of presses with the
    // closing 0, not just the last value.
    std::vector<float> lift;
    void SetCurrentLiftOf(engine::GameObject&) override {}
    void ClearCurrentLift() override {}
    void SendLiftInput(float value) override { lift.push_back(value); }
};

class RosterStandIn final : public engine::Behaviour, public IVehicleSwitch {
public:
    int switches = 0;
    void SwitchToNextVehicle() override { ++switches; }
};

class MobileInputTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Declared after `engine` because members are initialised in order of declaration and this one
    // needs a built engine to create its object in.
    MobileInput& input = engine.CreateObject("DrivingCanvas").AddComponent<MobileInput>();
};

// The values are read through the class and not through `input`, so they are not tied to one
// component. The fixture builds a new engine for each test, and a press made in another test must
// not show here.
TEST_F(MobileInputTest, EveryValueStartsClearedInAFreshGame) {
    EXPECT_EQ(MobileInput::Steering.Get(), 0.0f);
    EXPECT_EQ(MobileInput::Acceleration.Get(), 0.0f);
    EXPECT_FALSE(MobileInput::Braking.Get());
    EXPECT_FALSE(MobileInput::Reversing.Get());
    EXPECT_FALSE(MobileInput::LeftBrake.Get());
    EXPECT_FALSE(MobileInput::RightBrake.Get());
}

TEST_F(MobileInputTest, HoldButtonsSetAndClearTheirValueThroughTheSceneMethodTable) {
    struct Case {
        const char* down;
        const char* up;
        std::function<bool()> isSet;
    };
    const Case cases[] = {
        {"OnAccelerateDown", "OnAccelerateUp", [] { return MobileInput::Acceleration.Get() == 1.0f; }},
        {"OnReverseDown", "OnReverseUp", [] { return MobileInput::Reversing.Get(); }},
        {"OnBrakeDown", "OnBrakeUp", [] { return MobileInput::Braking.Get(); }},
        {"OnLeftBrakeDown", "OnLeftBrakeUp", [] { return MobileInput::LeftBrake.Get(); }},
        {"OnRightBrakeDown", "OnRightBrakeUp", [] { return MobileInput::RightBrake.Get(); }},
        {"OnSteerRightDown", "OnSteerReleased", [] { return MobileInput::Steering.Get() == 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        // The method is found by its name as text, so renaming it in the class breaks this at run
        // time, not when compiling. A false result ends the whole test, not just this row.
        ASSERT_TRUE(input.CallMethod(c.down));
        EXPECT_TRUE(c.isSet());
        ASSERT_TRUE(input.CallMethod(c.up));
        // The release also leaves the value clear for the next row, as the rows share one
        // component.
        EXPECT_FALSE(c.isSet());
    }
}

TEST_F(MobileInputTest, OneSharedSteeringReleaseClearsSteeringWhileTheOtherButtonIsStillHeld) {
    input.OnSteerLeftDown();
    EXPECT_EQ(MobileInput::Steering.Get(), -1.0f);
    // The later press replaces the earlier one: -1 becomes 1, not the sum 0.
    input.OnSteerRightDown();
    EXPECT_EQ(MobileInput::Steering.Get(), 1.0f);
    input.OnSteerReleased();
    EXPECT_EQ(MobileInput::Steering.Get(), 0.0f);
}

TEST_F(MobileInputTest, AccelerateAndReverseHeldTogetherStayBothSet) {
    input.OnAccelerateDown();
    // Neither press clears the other, so code that reads these values has to cope with both being
    // set.
    input.OnReverseDown();
    EXPECT_EQ(MobileInput::Acceleration.Get(), 1.0f);
    EXPECT_TRUE(MobileInput::Reversing.Get());
}

TEST_F(MobileInputTest, SetSteeringClampsToTheUnitRange) {
    // Values outside land on the nearer end (3 on 1, -7 on -1); 0.25 passes unchanged, and -1,
    // already on the limit, stays.
    const std::pair<float, float> cases[] = {{3.0f, 1.0f}, {-7.0f, -1.0f}, {0.25f, 0.25f}, {-1.0f, -1.0f}};
    for (auto [given, stored] : cases) {
        MobileInput::SetSteering(given);
        EXPECT_EQ(MobileInput::Steering.Get(), stored) << given;
    }
}

TEST_F(MobileInputTest, LiftAndSwitchButtonsDoNothingWithoutTheirTargetsAndReachThemOnceSet) {
    input.OnLiftUpDown();
    input.OnSwitchVehicle();  // no router, no roster: no effect, no crash

    auto& router = engine.CreateObject("Router").AddComponent<LiftRouterStandIn>();
    auto& roster = engine.CreateObject("Roster").AddComponent<RosterStandIn>();
    engine.registry().Single<ILiftRouter>() = engine::Ref<ILiftRouter>(&router);
    engine.registry().Single<IVehicleSwitch>() = engine::Ref<IVehicleSwitch>(&roster);
    // The same component found no targets a moment ago, so an empty lookup must not be remembered:
    // router and roster may appear after the buttons.
    input.OnLiftUpDown();
    input.OnLiftDownDown();
    input.OnLiftReleased();
    input.OnSwitchVehicle();
    EXPECT_EQ(router.lift, (std::vector<float>{1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(roster.switches, 1);

    engine.Destroy(roster.gameObject());  // a destroyed roster reads as missing at once
    input.OnSwitchVehicle();
    EXPECT_EQ(roster.switches, 1);
}

TEST(DisplayTextTest, RoundsHalvesToEvenAndPads) {
    // 12.5 and 13.5 both lie halfway and go to the even neighbour, 12 and 14; rounding halves up
    // would give 13 here.
    EXPECT_EQ(DisplayText::Rounded(12.5f, " km/h"), "12 km/h");
    EXPECT_EQ(DisplayText::Rounded(13.5f, " km/h"), "14 km/h");
    EXPECT_EQ(DisplayText::Rounded(99.5f, "%"), "100%");
    EXPECT_EQ(DisplayText::Rounded(0.0f, "%"), "0%");
    EXPECT_EQ(DisplayText::RoundedPadded(45.0f, 3, " km/h"), "045 km/h");
    EXPECT_EQ(DisplayText::RoundedPadded(0.0f, 3, " km/h"), "000 km/h");
    // The width is a minimum: 1234.4 rounds to four digits and none is cut off.
    EXPECT_EQ(DisplayText::RoundedPadded(1234.4f, 3, " km/h"), "1234 km/h");
}

}  // namespace
}  // namespace game
