// The vehicle contract as the tractor offers it: what outside drivers, the entry sequence and the sound system
// rely on.
#include "TractorRig.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::TractorRig;

// No frame runs in this test, so each result comes from the interface call alone, and a bare
// object without a body or wheels is enough.
TEST(TractorContractTest, OutsideDriverCallsMarkTheTractorAIControlledAndClampTheirInput) {
    struct Case {
        const char* what;
        std::function<void(IVehicleController&)> call;
        std::function<bool(const IVehicleController&)> holds;
    };
    // The Move rows also pin down IsAccelerating: it holds at 1 but not at 0.1 or -1, so a slight
    // forward throttle or full reverse doesn't count.
    const Case cases[] = {
        {"Move(3) clamps to 1", [](IVehicleController& v) { v.Move(3.0f); },
         [](const IVehicleController& v) { return v.GetAccelerationInput() == 1.0f && v.IsAccelerating(); }},
        {"Move(-2) clamps to -1", [](IVehicleController& v) { v.Move(-2.0f); },
         [](const IVehicleController& v) { return v.GetAccelerationInput() == -1.0f && !v.IsAccelerating(); }},
        {"Move(0.1) is not accelerating", [](IVehicleController& v) { v.Move(0.1f); },
         [](const IVehicleController& v) { return !v.IsAccelerating(); }},
        {"Steer(-5) clamps to -1", [](IVehicleController& v) { v.Steer(-5.0f); },
         [](const IVehicleController& v) {
             // Steering is read through the concrete class; the reference form of dynamic_cast
             // throws std::bad_cast if the vehicle is of another type.
             return dynamic_cast<const AdvancedTractorController&>(v).inputSteer() == -1.0f;
         }},
        {"Brake(true)", [](IVehicleController& v) { v.Brake(true); },
         [](const IVehicleController& v) { return v.IsBraking(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tractor per row is needed because the previous row's call has already set the AI
        // flag, which must start false here.
        engine::Engine engine;
        auto& tractor = engine.CreateObject("Tractor").AddComponent<AdvancedTractorController>();
        IVehicleController& vehicle = tractor;
        EXPECT_FALSE(vehicle.IsAIControlled());
        c.call(vehicle);
        EXPECT_TRUE(vehicle.IsAIControlled());
        EXPECT_TRUE(c.holds(vehicle));
    }
}

TEST(TractorContractTest, StopEngineLeavesNoThrottleBrakeOrReverseAndStartEngineMakesItDrivable) {
    TractorRig rig;
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    MobileInput::Reversing.Set(true);
    MobileInput::Braking.Set(true);
    // This step runs with all three inputs held. None is released before StopEngine and no step
    // follows it, so the checks below see what the call itself cleared.
    rig.Step();
    IVehicleController& vehicle = *rig.tractor;
    vehicle.StopEngine();
    EXPECT_FALSE(vehicle.IsEngineRunning());
    EXPECT_EQ(vehicle.GetAccelerationInput(), 0.0f);
    EXPECT_FALSE(vehicle.IsBraking());
    EXPECT_FALSE(vehicle.IsReversing());
    vehicle.StartEngine();
    EXPECT_TRUE(vehicle.IsEngineRunning());
    MobileInput::Reversing.Set(false);
    MobileInput::Braking.Set(false);
    // Acceleration is still 1 from the start of the test, so only reverse and brake had to be
    // released for forward torque.
    rig.Step();
    EXPECT_GT(rig.RL().motorTorque, 0.0f);
}

TEST(TractorContractTest, SpeedIsTheBodySpeedInKmhAndGearIsAlwaysOne) {
    TractorRig rig;
    rig.Settle();
    // Sideways motion counts too: sqrt(3² + 4²) = 5 m/s, times 3.6 gives 18 km/h. No step runs
    // before the reading, so physics can't change the velocity.
    rig.body->SetVelocity({3.0f, 0.0f, 4.0f});
    EXPECT_NEAR(rig.tractor->GetSpeed(), 18.0f, 1e-4f);
    EXPECT_EQ(rig.tractor->GetCurrentSpeed(), rig.tractor->GetSpeed());
    EXPECT_EQ(rig.tractor->GetCurrentGear(), 1);
    // The first frame moved the centre of mass from the hull's centre by the offset.
    const engine::Vector3 expectedCom = engine::Vector3{0.0f, 0.5f, 0.0f} + rig.tractor->centerOfMassOffset;
    EXPECT_NEAR(glm::length(rig.tractor->originalCOM() - expectedCom), 0.0f, 1e-4f);
    // The body's centre of mass equals originalCOM(), so that value already includes the offset.
    EXPECT_NEAR(glm::length(rig.body->centerOfMass() - expectedCom), 0.0f, 1e-4f);
    EXPECT_TRUE(rig.tractor->IsGrounded());
    EXPECT_FALSE(rig.tractor->IsAirborne());

    TractorRig hanging({0.0f, 5.0f, 0.0f}, false);
    // Gravity doesn't move a kinematic body, so the tractor stays at its height during the three
    // steps.
    hanging.body->isKinematic = true;
    hanging.Step(3);
    EXPECT_TRUE(hanging.tractor->IsAirborne());
    EXPECT_FALSE(hanging.tractor->IsGrounded());
}

TEST(TractorContractTest, WithoutARigidBodySpeedIsZeroAndTheMissingPartsAreReportedOnce) {
    engine::LogCapture log;
    engine::Engine engine;
    auto& tractor = engine.CreateObject("Tractor").AddComponent<AdvancedTractorController>();
    // Ten frames give a message logged per frame the chance to repeat, which would push the count
    // above one.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_EQ(tractor.GetSpeed(), 0.0f);
    EXPECT_EQ(tractor.GetCurrentSpeed(), 0.0f);
    EXPECT_EQ(log.Count("⚠ Tractor: AdvancedTractorController needs a Rigidbody and four WheelColliders"), 1u);
}

}  // namespace
}  // namespace game
