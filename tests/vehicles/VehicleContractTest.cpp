// The vehicle contract as every drive controller offers it (tractor, car, truck): what outside drivers, the
// player's controls, the entry sequence and the sound system rely on. One typed test runs each case on all three.
#include "CarRig.h"
#include "TractorRig.h"
#include "TruckRig.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

using testing::CarRig;
using testing::TractorRig;
using testing::TruckRig;

// What differs between the three rigs: how one is built on the ground or hanging in the air, its controller,
// and the warning a controller without its parts gives.
struct TractorKind {
    using Controller = AdvancedTractorController;
    // The caller owns the rig. Its controller is reached only through Of(), so the pointer must
    // outlive every reference taken from it.
    static std::unique_ptr<TractorRig> Make(bool onGround) {
        return onGround ? std::make_unique<TractorRig>()
                        : std::make_unique<TractorRig>(engine::Vector3{0, 5, 0}, false);
    }
    static Controller& Of(TractorRig& rig) { return *rig.tractor; }
    // The leading "Bare" is the name of the object that the missing-parts case creates, so the two
    // have to change together.
    static constexpr const char* kMissingParts =
        "⚠ Bare: AdvancedTractorController needs a Rigidbody and four WheelColliders";
};
struct CarKind {
    using Controller = AdvancedVehicleController;
    static std::unique_ptr<CarRig> Make(bool onGround) { return std::make_unique<CarRig>(onGround); }
    static Controller& Of(CarRig& rig) { return *rig.car; }
    static constexpr const char* kMissingParts =
        "⚠ Bare: AdvancedVehicleController needs a Rigidbody, four WheelColliders and a gear ratio";
};
struct TruckKind {
    using Controller = DynamicTruckController;
    // The wheel count is spelled out only to reach the second argument, the ground flag. Without
    // ground the truck starts at 50 m instead of 0.55 m.
    static std::unique_ptr<TruckRig> Make(bool onGround) {
        auto rig = std::make_unique<TruckRig>(6, onGround);
        // Runs the truck's first frame here, so a case can call the controller straight away
        // without knowing that the truck needs this step.
        rig->Start();
        return rig;
    }
    static Controller& Of(TruckRig& rig) { return *rig.truck; }
    static constexpr const char* kMissingParts =
        "⚠ Bare: DynamicTruckController needs a Rigidbody and every listed WheelCollider";
};

template <typename Kind>
class VehicleContractTest : public ::testing::Test {
protected:
    // The console switch is global to the process, so the destructor turns it back on for the
    // tests that follow.
    VehicleContractTest() { engine::log::SetConsoleEnabled(false); }
    ~VehicleContractTest() override { engine::log::SetConsoleEnabled(true); }
};

using Kinds = ::testing::Types<TractorKind, CarKind, TruckKind>;
// Each case below is compiled once per kind, with TypeParam as that kind. A further vehicle needs
// a struct with the same four members: Controller, Make, Of and kMissingParts.
TYPED_TEST_SUITE(VehicleContractTest, Kinds);

TYPED_TEST(VehicleContractTest, OutsideDriverCallsMarkTheVehicleAIControlledAndWriteItsDriverInputClamped) {
    auto rig = TypeParam::Make(true);
    IVehicleController& vehicle = TypeParam::Of(*rig);
    EXPECT_FALSE(vehicle.IsAIControlled());
    // No step runs between these calls and their checks, so the clamped value and the AI flag must
    // be in place when the call returns: 3.0 becomes 1.0, and -2.0 becomes -1.0.
    vehicle.Move(3.0f);
    EXPECT_TRUE(vehicle.IsAIControlled());
    EXPECT_EQ(vehicle.driverInput().throttle, 1.0f);
    vehicle.Move(-2.0f);
    EXPECT_EQ(vehicle.driverInput().throttle, -1.0f);
    vehicle.Steer(-5.0f);
    EXPECT_EQ(vehicle.driverInput().steer, -1.0f);
    vehicle.Steer(0.25f);
    EXPECT_EQ(vehicle.driverInput().steer, 0.25f);
    vehicle.Brake(true);
    EXPECT_TRUE(vehicle.driverInput().brake);
    EXPECT_FALSE(vehicle.TakesPlayerInput());
}

// The player's controls reach the vehicle whole while it is the player's; under AI only the hand brakes do, and
// the vehicle handed back with nobody at the controls lets go of what its AI driver last asked for.
TYPED_TEST(VehicleContractTest, ThePlayersControlsReachItWholeOnlyWhileNotUnderAI) {
    auto rig = TypeParam::Make(true);
    IVehicleController& vehicle = TypeParam::Of(*rig);
    MobileInput::player->throttle = 1.0f;
    MobileInput::player->steer = 0.5f;
    rig->Step();
    EXPECT_EQ(vehicle.driverInput(), *MobileInput::player);

    vehicle.SetAIControl(true);
    // The player still holds full throttle, so a pedal value other than 1.0 afterwards shows that
    // the step did not copy the player's throttle over the AI's.
    vehicle.Move(0.3f);
    MobileInput::player->leftBrake = true;
    rig->Step();
    EXPECT_TRUE(vehicle.driverInput().leftBrake) << "the hand brakes stay the player's";
    EXPECT_NE(vehicle.driverInput().throttle, 1.0f) << "the AI keeps the pedal";

    // Empties the player's controls before the hand-over; otherwise a held pedal could not be told
    // from a leftover AI request.
    MobileInput::player.Set(DriverInput{});
    rig->Step();
    // Checked without a step in between, so the release has to happen inside SetAIControl itself.
    vehicle.SetAIControl(false);
    EXPECT_EQ(vehicle.driverInput(), DriverInput{}) << "handed back: the controls are released";
    vehicle.SetAIControl(false);
    EXPECT_FALSE(vehicle.IsAIControlled()) << "a second call with the same flag changes nothing";
}

TYPED_TEST(VehicleContractTest, SpeedIsTheBodySpeedInKmhAndGroundContactComesFromTheWheels) {
    auto rig = TypeParam::Make(true);
    IVehicleController& vehicle = TypeParam::Of(*rig);
    rig->Settle();
    EXPECT_TRUE(vehicle.IsGrounded());
    EXPECT_FALSE(vehicle.IsAirborne());
    // The velocity has a sideways and a forward part, so the expected speed is its full length:
    // sqrt(9 + 16) = 5 m/s, times 3.6 is 18 km/h. It is read before another step can change it.
    rig->body->SetVelocity({3.0f, 0.0f, 4.0f});  // 5 m/s
    EXPECT_NEAR(vehicle.GetSpeed(), 18.0f, 1e-4f);
    EXPECT_NEAR(vehicle.GetCurrentSpeed(), 18.0f, 1e-4f);

    auto hanging = TypeParam::Make(false);
    // A kinematic body is not moved by gravity, so the vehicle stays clear of everything while the
    // three steps update its wheels.
    hanging->body->isKinematic = true;
    hanging->Step(3);
    EXPECT_TRUE(TypeParam::Of(*hanging).IsAirborne());
    EXPECT_FALSE(TypeParam::Of(*hanging).IsGrounded());
}

TYPED_TEST(VehicleContractTest, StopEngineLeavesNoThrottleAndStartEngineMakesItDrivableAgain) {
    auto rig = TypeParam::Make(true);
    IVehicleController& vehicle = TypeParam::Of(*rig);
    rig->Settle();
    MobileInput::player->throttle = 1.0f;
    rig->Step();
    EXPECT_TRUE(vehicle.IsAccelerating());
    // The player's throttle stays at 1 through the stop, so the zero input comes from the stopped
    // engine and not from a released pedal.
    vehicle.StopEngine();
    EXPECT_EQ(vehicle.GetAccelerationInput(), 0.0f);
    EXPECT_FALSE(vehicle.IsAccelerating());
    vehicle.StartEngine();
    EXPECT_TRUE(vehicle.IsEngineRunning());
    // One second is 50 steps, driven by the throttle that has been held since before the stop.
    rig->Seconds(1.0f);
    EXPECT_GT(vehicle.GetSpeed(), 1.0f);
    // The controls are reached through MobileInput and not through the rig, so the pedal is let go
    // before the case ends.
    MobileInput::player->throttle = 0.0f;
}

TYPED_TEST(VehicleContractTest, ToggleDriveModeTwiceReturnsToTheFirstMode) {
    auto rig = TypeParam::Make(true);
    IVehicleController& vehicle = TypeParam::Of(*rig);
    // The starting mode is read and not assumed, so the case holds whichever mode a controller
    // starts in.
    const bool first = vehicle.Is4WD();
    vehicle.ToggleDriveMode();
    EXPECT_NE(vehicle.Is4WD(), first);
    vehicle.ToggleDriveMode();
    EXPECT_EQ(vehicle.Is4WD(), first);
}

TYPED_TEST(VehicleContractTest, WithoutARigidBodySpeedIsZeroAndTheMissingPartsAreReportedOnce) {
    // The capture opens before the vehicle exists, so a warning given as early as the component's
    // creation is counted too.
    engine::LogCapture log;
    engine::Engine world;
    auto& vehicle = world.CreateObject("Bare").AddComponent<typename TypeParam::Controller>();
    // Ten frames give a warning repeated per frame the chance to show up; the count must still be
    // one.
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);
    EXPECT_EQ(vehicle.GetSpeed(), 0.0f);
    EXPECT_EQ(vehicle.GetCurrentSpeed(), 0.0f);
    EXPECT_EQ(log.Count(TypeParam::kMissingParts), 1u);
}

}  // namespace
}  // namespace game
