// What the player sees move: the tractor's speed and fuel gauges, pedals, cab wheel and wheel meshes, the
// stand-alone speedometer and fuel gauge, and the stunt button's visibility.
#include "TractorRig.h"
#include "platform/ui/RectTransform.h"
#include "vehicles/common/FuelMeterController.h"
#include "vehicles/common/SpeedometerController.h"
#include "vehicles/tractor/StuntButtonVisibility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::TractorRig;

// A forward body speed whose km/h reading (× 3.6 in float) is exactly `kmh`, so rounding cases are exact.
float MetresPerSecondReading(float kmh) {
    float v = kmh / 3.6f;
    while (v * 3.6f < kmh) v = std::nextafter(v, 1e9f);
    while (v * 3.6f > kmh) v = std::nextafter(v, 0.0f);
    return v;
}

// A z angle read back from [0, 360) as a signed angle.
float SignedZ(const engine::Transform& t) { return std::remainder(t.localEulerAngles().z, 360.0f); }

class TractorGaugesTest : public ::testing::Test {
protected:
    void SetUp() override { rig.Settle(); }
    void StepAtKmh(float kmh) {
        rig.body->SetVelocity({0.0f, 0.0f, MetresPerSecondReading(kmh)});
        rig.Step();
    }
    TractorRig rig;
};

TEST_F(TractorGaugesTest, SpeedLabelRoundsHalvesToEvenAndIsNotCappedWhileTheNeedleIs) {
    struct Case {
        float kmh;
        const char* text;
        float needle;
    };
    const Case cases[] = {
        {12.5f, "12 km/h", -(-135.0f + 12.5f / 30.0f * 270.0f)},
        {13.5f, "14 km/h", -(-135.0f + 13.5f / 30.0f * 270.0f)},
        {40.0f, "40 km/h", -135.0f},
        {0.0f, "0 km/h", 135.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StepAtKmh(c.kmh);
        EXPECT_EQ(rig.tractor->speedText->text, c.text);
        EXPECT_NEAR(SignedZ(*rig.tractor->speedNeedle), c.needle, 1e-3f);
    }
}

TEST_F(TractorGaugesTest, FuelLabelAndNeedleFollowTheTank) {
    rig.tractor->fuelConsumptionRate = 25.0f;  // 0.5 % in one step of full throttle
    MobileInput::Acceleration.Set(1.0f);
    rig.Step();
    EXPECT_NEAR(rig.tractor->fuelPercentage(), 99.5f, 1e-4f);
    EXPECT_EQ(rig.tractor->fuelText->text, "100%");
    EXPECT_NEAR(SignedZ(*rig.tractor->fuelNeedle), -(-135.0f + 270.0f * 0.995f), 1e-2f);

    rig.tractor->fuelConsumptionRate = 1e6f;
    rig.Step();
    EXPECT_EQ(rig.tractor->fuelText->text, "0%");
    EXPECT_NEAR(SignedZ(*rig.tractor->fuelNeedle), 135.0f, 1e-3f);
}

TEST_F(TractorGaugesTest, PedalsShowWhichBrakesAreHeld) {
    auto pedalX = [](const engine::Ref<engine::Transform>& pedal) { return pedal->localEulerAngles().x; };
    MobileInput::Braking.Set(true);
    MobileInput::RightBrake.Set(true);
    rig.Step();
    EXPECT_NEAR(pedalX(rig.tractor->mainBrakePart), 45.0f, 1e-3f);
    EXPECT_NEAR(pedalX(rig.tractor->leftBrakePart), 0.0f, 1e-3f);
    EXPECT_NEAR(pedalX(rig.tractor->rightBrakePart), 45.0f, 1e-3f);
    MobileInput::Braking.Set(false);
    rig.Step();
    EXPECT_NEAR(pedalX(rig.tractor->mainBrakePart), 0.0f, 1e-3f);
}

TEST_F(TractorGaugesTest, FullLockTurnsTheCabWheel270Degrees) {
    MobileInput::Steering.Set(1.0f);
    rig.Seconds(4.0f);
    EXPECT_NEAR(rig.tractor->currentSteerAngle(), 30.0f, 1e-3f);
    EXPECT_NEAR(rig.FL().steerAngle, 30.0f, 1e-3f);
    EXPECT_NEAR(rig.tractor->steeringWheel->localEulerAngles().z, 270.0f, 0.05f);
}

TEST_F(TractorGaugesTest, ParkedTheGaugesAndCabWheelFreezeWhileTheWheelMeshesFollow) {
    StepAtKmh(12.5f);
    rig.tractor->StopEngine();
    rig.tractor->SetPlayerInside(true);  // not being dragged: parked
    MobileInput::Steering.Set(1.0f);
    // The meshes take the wheels' poses inside the step, before the world moves the tractor (and the meshes
    // under it) on: compare in the tractor's own frame.
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation = engine::kQuaternionIdentity;
    rig.RL().GetWorldPose(position, rotation);
    const engine::Vector3 expectedLocal = rig.root->transform().InverseTransformPoint(position);
    const engine::Quaternion expectedLocalRotation = engine::math::Inverse(rig.root->transform().rotation()) * rotation;
    StepAtKmh(20.0f);
    EXPECT_EQ(rig.tractor->speedText->text, "12 km/h");
    EXPECT_NEAR(rig.tractor->steeringWheel->localEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rig.tractor->rearLeftMesh->localPosition() - expectedLocal), 0.0f, 1e-4f);
    EXPECT_LT(engine::math::Angle(rig.tractor->rearLeftMesh->localRotation(), expectedLocalRotation), 0.01f);
}

// A free-flying body at a set velocity (no gravity, no drag) for the stand-alone gauges.
struct GaugeRig {
    GaugeRig() {
        engine.AddSubsystem<engine::PhysicsWorld>();
        // Configured while inactive, the way a scene file sets fields before the body enters the world.
        engine::GameObject& vehicle = engine.CreateObject("Vehicle");
        vehicle.SetActive(false);
        vehicle.AddComponent<engine::BoxCollider>();
        body = &vehicle.AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        vehicle.SetActive(true);
        engine::GameObject& panel = engine.CreateObject("Panel");
        panel.AddComponent<engine::RectTransform>();
        needle = &engine.CreateObject("Needle", &panel.transform()).AddComponent<engine::RectTransform>();
        text = &engine.CreateObject("Label", &panel.transform()).AddComponent<engine::Text>();
    }
    float NeedleZ() const { return std::remainder(needle->transform().localEulerAngles().z, 360.0f); }
    void Frame() { engine.Frame(0.02f); }

    engine::Engine engine;
    engine::Rigidbody* body = nullptr;
    engine::RectTransform* needle = nullptr;
    engine::Text* text = nullptr;
};

TEST(SpeedometerTest, TheNeedleTurnsTowardTheSpeedTheShorterWayAndTheLabelHasThreeDigits) {
    GaugeRig rig;
    auto& meter = rig.engine.CreateObject("Speedometer").AddComponent<SpeedometerController>();
    meter.needle = rig.needle;
    meter.speedometerText = rig.text;
    rig.Frame();
    EXPECT_EQ(rig.text->text, "");  // no target yet: nothing happens
    meter.ResetNeedle();
    EXPECT_EQ(rig.text->text, "000 km/h");
    EXPECT_NEAR(rig.NeedleZ(), 40.0f, 1e-3f);

    meter.SetTarget(rig.body);
    rig.body->SetVelocity({0.0f, 0.0f, 100.0f / 3.6f});
    rig.Frame();
    EXPECT_NEAR(rig.NeedleZ(), 40.0f - 130.0f * 0.1f, 1e-2f);  // a tenth of the way toward -90, downward
    EXPECT_EQ(rig.text->text, "100 km/h");
    for (int i = 0; i < 100; ++i) rig.Frame();
    EXPECT_NEAR(rig.NeedleZ(), -90.0f, 0.05f);

    rig.body->SetVelocity({0.0f, 0.0f, 45.0f / 3.6f});
    rig.Frame();
    EXPECT_EQ(rig.text->text, "045 km/h");
}

TEST(SpeedometerTest, AJumpOfMoreThanHalfTheDialTakesTheShorterWayRound) {
    GaugeRig rig;
    auto& meter = rig.engine.CreateObject("Speedometer").AddComponent<SpeedometerController>();
    meter.needle = rig.needle;
    rig.Frame();
    meter.ResetNeedle();
    meter.SetTarget(rig.body);
    rig.body->SetVelocity({0.0f, 0.0f, 300.0f / 3.6f});  // capped at 200: target -220, the same as +140
    rig.Frame();
    EXPECT_NEAR(meter.currentSpeed(), 200.0f, 1e-3f);
    EXPECT_NEAR(rig.NeedleZ(), 40.0f + 100.0f * 0.1f, 1e-2f);  // up, not 260 degrees down
}

TEST(FuelMeterTest, FuelBurnsWithDistanceAndARefillJumpsTheNeedleBackNextFrame) {
    GaugeRig rig;
    auto& gauge = rig.engine.CreateObject("FuelGauge").AddComponent<FuelMeterController>();
    gauge.needleFuel = rig.needle;
    gauge.fuelText = rig.text;
    gauge.vehicleRigidbody = rig.body;
    for (int i = 0; i < 10; ++i) rig.Frame();
    EXPECT_FLOAT_EQ(gauge.currentFuel, 100.0f);  // at rest: none used
    EXPECT_NEAR(rig.NeedleZ(), -30.0f, 1e-3f);
    EXPECT_EQ(rig.text->text, "100%");

    rig.body->SetVelocity({10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 50; ++i) rig.Frame();  // 10 m in 1 s: 1 unit at 0.1 per metre
    EXPECT_NEAR(gauge.currentFuel, 99.0f, 0.02f);
    EXPECT_EQ(rig.text->text, "99%");
    EXPECT_NEAR(rig.NeedleZ(), 150.0f + gauge.currentFuel / 100.0f * -180.0f, 1e-2f);

    rig.body->SetVelocity({0.0f, 0.0f, 0.0f});
    gauge.RefillFuel();
    rig.Frame();
    EXPECT_NEAR(rig.NeedleZ(), -30.0f, 1e-3f);
}

// Stands in for a car's controller: the stunt button only asks whether the controller is a tractor's.
class OtherVehicleController final : public engine::Behaviour, public IVehicleController {
public:
    ENGINE_COMPONENT(OtherVehicleController, engine::Behaviour)
    void Move(float) override {}
    void Steer(float) override {}
    void Brake(bool) override {}
    void StartEngine() override {}
    void StopEngine() override {}
    bool IsEngineRunning() const override { return true; }
    float GetSpeed() const override { return 0; }
    float GetCurrentSpeed() const override { return 0; }
    float GetRPM() const override { return 0; }
    float GetEngineRPM() const override { return 0; }
    float GetIdleRPM() const override { return 0; }
    float GetMaxRPM() const override { return 0; }
    bool IsGrounded() const override { return true; }
    bool IsAirborne() const override { return false; }
    bool IsBraking() const override { return false; }
    bool IsAccelerating() const override { return false; }
    bool IsReversing() const override { return false; }
    float GetAccelerationInput() const override { return 0; }
    int GetCurrentGear() const override { return 1; }
    bool IsAIControlled() const override { return false; }
    void SetAIControl(bool) override {}
    void ToggleDriveMode() override {}
    bool Is4WD() const override { return false; }
};
ENGINE_REGISTER_AS(OtherVehicleController, "OtherVehicleController")

TEST(StuntButtonVisibilityTest, ShownOnlyWhileTheFirstControllerUpThePlayersParentsIsATractors) {
    TractorRig rig;
    engine::Engine& engine = rig.engine;
    engine::GameObject& button = engine.CreateObject("StuntButton");
    engine::GameObject& player = engine.CreateObject("Player");
    auto& visibility = engine.CreateObject("StuntUI").AddComponent<StuntButtonVisibility>();
    visibility.stuntButton = &button;
    visibility.playerObject = &player;

    engine.Frame(0.02f);
    EXPECT_FALSE(button.activeSelf());  // on foot: no controller found

    player.transform().SetParent(&rig.root->transform());
    engine.Frame(0.02f);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(visibility.currentVehicle(), rig.tractor);

    // A car's controller between the player and the tractor is found first.
    engine::GameObject& car = engine.CreateObject("Car", &rig.root->transform());
    car.AddComponent<OtherVehicleController>();
    player.transform().SetParent(&car.transform());
    engine.Frame(0.02f);
    EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace game
