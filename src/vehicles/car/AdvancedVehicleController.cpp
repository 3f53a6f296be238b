// The car's drive model (engine speed, torque curve, gearbox, traction control, drift, torque smoothing, speed
// limiter, brakes) and its stability and display steps (anti-roll bars, body lean, wheel and cab visuals,
// speedometer, fuel, drive-mode label). The physics step runs them in one fixed order (see FixedUpdate).
#include "vehicles/car/AdvancedVehicleController.h"

#include "driving/DisplayText.h"
#include "driving/MobileInput.h"
#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "vehicles/car/DriveModeManager.h"
#include "vehicles/common/GaugeNeedle.h"
#include "vehicles/common/TyreFriction.h"
#include "vehicles/common/WheelVisuals.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

namespace {

constexpr float kCarMass = 1000.0f;  // kg
constexpr float kCarAngularDrag = 0.05f;
constexpr float kTorqueSmoothTime = 0.08f;  // s
constexpr float kCurveFullFrom = 1500.0f;   // rpm where the torque curve reaches 1
constexpr float kCurveFallFrom = 3500.0f;   // rpm where it starts to fall
constexpr float kRedSpeedKmh = 180.0f;      // the speed read-out turns red above this
constexpr TyreFriction::Shape kForwardTyre{0.25f, 0.6f, 2.8f};
constexpr TyreFriction::Shape kSidewaysTyre{0.2f, 0.5f, 3.0f};

}  // namespace

// ============================================================================================================
// Contract and public operations
// ============================================================================================================

void AdvancedVehicleController::Move(float accelerationInput) {
    isAIControlled_ = true;
    aiMoveInput_ = math::Clamp(accelerationInput, -1.0f, 1.0f);
}

void AdvancedVehicleController::Steer(float steerInput) {
    isAIControlled_ = true;
    aiSteerInput_ = math::Clamp(steerInput, -1.0f, 1.0f);
}

void AdvancedVehicleController::Brake(bool isBraking) {
    isAIControlled_ = true;
    aiBrakeInput_ = isBraking;
}

void AdvancedVehicleController::StopEngine() {
    engineOn_ = false;
    accelInput_ = 0.0f;
    aiMoveInput_ = 0.0f;
}

float AdvancedVehicleController::GetSpeed() const {
    if (!rb_) return 0.0f;
    return glm::length(rb_->velocity()) * kKmhPerMetrePerSecond;
}

bool AdvancedVehicleController::IsGrounded() const {
    for (const auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        if (wheel && wheel->isGrounded()) return true;
    }
    return false;
}

void AdvancedVehicleController::ToggleDriveMode() {
    is4WD = !is4WD;
    driveModeJustToggled_ = true;
    engine::log::Info("Drive Mode: {}", is4WD ? "4WD" : "RWD");
}

void AdvancedVehicleController::ToggleAIControl() {
    isAIControlled_ = !isAIControlled_;
    engine::log::Info("AI Control: {}", isAIControlled_ ? "Enabled" : "Disabled");
}

void AdvancedVehicleController::StopImmediately() {
    accelInput_ = 0.0f;
    aiMoveInput_ = 0.0f;
    isBraking_ = true;
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        if (!wheel) continue;
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = brakeTorque;
    }
    if (rb_) {
        rb_->SetVelocity(engine::kVector3Zero);
        rb_->SetAngularVelocity(engine::kVector3Zero);
    }
    UpdateVisuals();
}

// ============================================================================================================
// Lifecycle
// ============================================================================================================

void AdvancedVehicleController::Start() {
    rb_.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (rb_) {
        rb_->mass = kCarMass;
        rb_->drag = 0.0f;
        rb_->angularDrag = kCarAngularDrag;
        rb_->SetCenterOfMass(rb_->centerOfMass() + centerOfMassOffset);
        rb_->interpolation = engine::RigidbodyInterpolation::Interpolate;
    }
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        if (wheel) SetupFriction(*wheel);
    }
    is4WD = false;
    if (driveModeText) driveModeText->text = "RWD";
    // The last car to start is the one the holder keeps until another sets it.
    if (DriveModeManager* holder = DriveModeManager::Instance(engine()).get()) holder->SetActiveVehicle(this);
}

void AdvancedVehicleController::Update() { UpdateDriveModeLabel(); }

void AdvancedVehicleController::OnDisable() {
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        if (wheel) wheel->motorTorque = 0.0f;
    }
}

float AdvancedVehicleController::Dt() const { return engine().time().fixedDeltaTime; }

bool AdvancedVehicleController::HasParts() const {
    return rb_ && frontLeft && frontRight && rearLeft && rearRight && !gearRatios.empty();
}

void AdvancedVehicleController::FixedUpdate() {
    // The body, the four wheels and a gear ratio are required; without them the car cannot drive at all.
    if (!HasParts()) {
        if (!missingPartsReported_) {
            engine::log::Warning(
                "⚠ {}: AdvancedVehicleController needs a Rigidbody, four WheelColliders and a gear ratio",
                gameObject().Path());
            missingPartsReported_ = true;
        }
        return;
    }
    const float dt = Dt();
    UpdateVisuals();
    UpdateSteeringWheel(dt);  // with the previous step's steering
    if (IsParked()) {
        // Motor torques keep their last values; engine speed, gear, drift and gauges stay as they were.
        ApplyBraking(true);
        SimulateWheelRotation(dt);
        return;
    }
    SampleInputs();
    if (driveModeJustToggled_) {
        ResetTorque();
        driveModeJustToggled_ = false;
    }
    HandleSteering(dt);
    HandleGears();  // sees the previous step's engine speed
    ApplyDrive(dt);
    ApplyBraking(false);
    LimitTopSpeed(dt);
    SimulateBodyLean(dt);
    ApplyAntiRoll();
    UpdateSpeedometer();
    UpdateFuel(dt);
}

// ============================================================================================================
// Drive
// ============================================================================================================

void AdvancedVehicleController::SampleInputs() {
    if (isAIControlled_) {
        steerInput_ = aiSteerInput_;
        accelInput_ = aiMoveInput_;
        isBraking_ = aiBrakeInput_;
        return;
    }
    steerInput_ = MobileInput::Steering.Get();
    // Reverse always means full reverse throttle and overrides the accelerate button.
    accelInput_ = MobileInput::Reversing.Get() ? -1.0f : MobileInput::Acceleration.Get();
    isBraking_ = MobileInput::Braking.Get();
}

void AdvancedVehicleController::HandleSteering(float dt) {
    currentSteerAngle_ = math::Smoothing(currentSteerAngle_, steerInput_ * steerAngle, steeringSmoothness, dt);
    frontLeft->steerAngle = currentSteerAngle_;
    frontRight->steerAngle = currentSteerAngle_;
}

// At most one shift per step, decided by engine speed alone; there is no reverse gear and no neutral.
void AdvancedVehicleController::HandleGears() {
    if (currentRPM_ > upshiftRPM && currentGear < maxGear) {
        currentGear += 1;
    } else if (currentRPM_ < downshiftRPM && currentGear >= 2) {
        currentGear -= 1;
    }
}

float AdvancedVehicleController::EvaluateTorqueCurve(float rpm) const {
    if (rpm < kCurveFullFrom) {
        if (rpm < idleRPM) return 0.4f;
        return 0.4f + 0.6f * math::Clamp01((rpm - idleRPM) / (kCurveFullFrom - idleRPM));
    }
    if (rpm < kCurveFallFrom) return 1.0f;
    if (rpm <= maxRPM) return 1.0f - 0.5f * math::Clamp01((rpm - kCurveFallFrom) / (maxRPM - kCurveFallFrom));
    return 0.5f;
}

void AdvancedVehicleController::ApplyDrive(float dt) {
    // The engine follows the pedal, not the wheels; reverse throttle raises it like forward throttle.
    const float target = idleRPM + std::abs(accelInput_) * (maxRPM - idleRPM);
    currentRPM_ += (target - currentRPM_) * math::Clamp01(5.0f * dt);
    const float curve = EvaluateTorqueCurve(currentRPM_);
    if (std::abs(accelInput_) < 0.05f) {
        // Dead zone: the smoothing and a drift in progress keep their state.
        ResetTorque();
        return;
    }
    const int last = static_cast<int>(gearRatios.size()) - 1;
    const float ratio = gearRatios[static_cast<size_t>(std::clamp(currentGear - 1, 0, last))];
    float torque = accelInput_ * ratio * curve * torquePerRPM;
    if (accelInput_ < 0.0f) torque *= reverseTorqueScale;
    float multiplier = baseTorqueMultiplier;

    if (enableDriftMode && accelInput_ > 0.4f && std::abs(steerInput_) > 0.3f && IsGrounded()) {
        if (!isDrifting_) {
            ModifyFriction(driftFrictionReduction);
            isDrifting_ = true;
        }
        const Vector3 up = math::Rotate(rb_->rotation(), engine::kVector3Up);
        rb_->AddTorque(up * (steerInput_ * driftSpinTorquePower * dt), engine::ForceMode::Force);
        multiplier *= driftTorqueMultiplier;
    } else if (isDrifting_) {
        ResetFriction();
        isDrifting_ = false;
    }

    smoothTorque_ =
        math::SmoothDamp(smoothTorque_, torque * multiplier, torqueVelocity_, kTorqueSmoothTime, math::kInfinity, dt);
    if (is4WD) {
        const float share = smoothTorque_ * 0.25f;
        ApplyTorque(*frontLeft, share);
        ApplyTorque(*frontRight, share);
        ApplyTorque(*rearLeft, share);
        ApplyTorque(*rearRight, share);
    } else {
        const float share = smoothTorque_ * 0.5f;
        ApplyTorque(*frontLeft, 0.0f);
        ApplyTorque(*frontRight, 0.0f);
        ApplyTorque(*rearLeft, share);
        ApplyTorque(*rearRight, share);
    }
}

// Traction control: a wheel spinning beyond the slip limit gets 80 % of its share for this step.
void AdvancedVehicleController::ApplyTorque(engine::WheelCollider& wheel, float torque) const {
    engine::WheelHit hit;
    if (enableTCS && wheel.GetGroundHit(hit) && std::abs(hit.forwardSlip) > tcsSlipLimit) torque *= 0.8f;
    wheel.motorTorque = torque;
}

// The hand brakes act on the rear wheels only, are read from the touch input even under AI, and take the
// larger of themselves and the main brake rather than the sum.
void AdvancedVehicleController::ApplyBraking(bool forceBrake) {
    const float main = forceBrake || isBraking_ ? brakeTorque : 0.0f;
    const float left = MobileInput::LeftBrake.Get() ? brakeTorque : 0.0f;
    const float right = MobileInput::RightBrake.Get() ? brakeTorque : 0.0f;
    frontLeft->brakeTorque = main;
    frontRight->brakeTorque = main;
    rearLeft->brakeTorque = std::max(main, left);
    rearRight->brakeTorque = std::max(main, right);
}

// The limiter acts on the whole velocity, in any direction: the engine keeps pushing and the excess is taken
// back each step, so at full throttle the car runs a little above the limit (by about the drive's
// acceleration times one second).
void AdvancedVehicleController::LimitTopSpeed(float dt) {
    const Vector3 velocity = rb_->velocity();
    const float length = glm::length(velocity);
    const float speed = length * kKmhPerMetrePerSecond;
    if (!(speed > maxSpeedKPH)) return;
    const Vector3 direction = length > 0.00001f ? velocity / length : engine::kVector3Zero;
    const Vector3 target = direction * (maxSpeedKPH / kKmhPerMetrePerSecond);
    const float t = math::Clamp01(dt * (1.0f + (speed - maxSpeedKPH) / maxSpeedKPH * limiterDamping));
    rb_->SetVelocity(velocity + (target - velocity) * t);
}

void AdvancedVehicleController::ResetTorque() {
    frontLeft->motorTorque = 0.0f;
    frontRight->motorTorque = 0.0f;
    rearLeft->motorTorque = 0.0f;
    rearRight->motorTorque = 0.0f;
}

void AdvancedVehicleController::SetupFriction(engine::WheelCollider& wheel) const {
    TyreFriction::Apply(wheel, kForwardTyre, kSidewaysTyre);
}

// Multiplies the present stiffnesses, so it must run once per drift (isDrifting_ guards it).
void AdvancedVehicleController::ModifyFriction(float factor) {
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        engine::WheelFrictionCurve sideways = wheel->sidewaysFriction;
        sideways.stiffness *= factor;
        wheel->sidewaysFriction = sideways;
        engine::WheelFrictionCurve forward = wheel->forwardFriction;
        forward.stiffness *= factor;
        wheel->forwardFriction = forward;
    }
}

void AdvancedVehicleController::ResetFriction() {
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) SetupFriction(*wheel);
}

// ============================================================================================================
// Stability and gauges
// ============================================================================================================

void AdvancedVehicleController::UpdateVisuals() {
    WheelVisuals::UpdateWheelPose(frontLeft.get(), frontLeftMesh.get());
    WheelVisuals::UpdateWheelPose(frontRight.get(), frontRightMesh.get());
    WheelVisuals::UpdateWheelPose(rearLeft.get(), rearLeftMesh.get());
    WheelVisuals::UpdateWheelPose(rearRight.get(), rearRightMesh.get());
}

// A quaternion turn shows at most half a revolution, so steeringWheelMaxRotation above 180 reads as the
// shorter turn the other way (360 shows no turn at full lock); the car template uses a smaller value.
void AdvancedVehicleController::UpdateSteeringWheel(float dt) {
    if (!steeringWheel) return;
    const Quaternion target =
        math::Euler(steeringWheelFixedX, steeringWheelFixedY, steerInput_ * steeringWheelMaxRotation);
    steeringWheel->SetLocalRotation(math::Slerp(steeringWheel->localRotation(), target, math::Clamp01(dt * 10.0f)));
}

// A parked car that is pushed or slides shows its wheels turned forward from the colliders' poses, by an angle
// that grows with speed; the pose is copied afresh each step, so the turn does not add up.
void AdvancedVehicleController::SimulateWheelRotation(float dt) {
    const float rate = glm::length(rb_->velocity()) * 360.0f / (2.0f * glm::pi<float>() * frontLeft->radius);
    const Quaternion turn = math::AngleAxis(rate * dt, engine::kVector3Right);
    for (auto* mesh : {frontLeftMesh.get(), frontRightMesh.get(), rearLeftMesh.get(), rearRightMesh.get()}) {
        if (mesh) mesh->SetLocalRotation(mesh->localRotation() * turn);
    }
}

// Pitch follows the world z velocity (not the car's own forward speed), roll the steering.
void AdvancedVehicleController::SimulateBodyLean(float dt) {
    if (!carBody) return;
    const float vz = rb_->velocity().z;
    const Quaternion target = math::Euler(bodyPitch * vz * -0.02f, 0.0f, bodyLean * -steerInput_);
    carBody->SetLocalRotation(math::Slerp(carBody->localRotation(), target, math::Clamp01(dt * 5.0f)));
}

void AdvancedVehicleController::ApplyAntiRoll() {
    AntiRoll(*frontLeft, *frontRight);
    AntiRoll(*rearLeft, *rearRight);
}

// Travel 1 is fully extended (a wheel in the air counts so); the compressed wheel is pushed up and its
// extended partner pulled down, each at its own mounting point.
void AdvancedVehicleController::AntiRoll(engine::WheelCollider& left, engine::WheelCollider& right) {
    auto travel = [](const engine::WheelCollider& wheel, engine::WheelHit& hit) {
        if (!wheel.GetGroundHit(hit)) return 1.0f;
        const float y = wheel.transform().InverseTransformPoint(hit.point).y;
        return (-y - wheel.radius) / wheel.suspensionDistance;
    };
    engine::WheelHit leftHit, rightHit;
    const float travelLeft = travel(left, leftHit);
    const float travelRight = travel(right, rightHit);
    const bool leftGrounded = left.isGrounded();
    const bool rightGrounded = right.isGrounded();
    const float force = (travelLeft - travelRight) * antiRollForce;
    if (leftGrounded) {
        rb_->AddForceAtPosition(left.transform().up() * -force, left.transform().position(), engine::ForceMode::Force);
    }
    if (rightGrounded) {
        rb_->AddForceAtPosition(right.transform().up() * force, right.transform().position(), engine::ForceMode::Force);
    }
}

void AdvancedVehicleController::UpdateSpeedometer() {
    const float speed = math::Clamp(GetSpeed(), 0.0f, std::max(maxSpeedKPH, 0.0f));
    const float fraction = maxSpeedKPH == 0.0f ? 0.0f : math::Clamp01(speed / maxSpeedKPH);
    GaugeNeedle::Point(speedNeedle.get(), needleMinAngle, needleMaxAngle, fraction);
    if (speedText) {
        speedText->text = DisplayText::Rounded(speed, " km/h");
        speedText->color = speed > kRedSpeedKmh ? engine::kColorRed : engine::kColorWhite;
    }
}

// Reverse throttle burns fuel like forward throttle; nothing refills the tank. At 0 the next step is parked.
void AdvancedVehicleController::UpdateFuel(float dt) {
    fuelPercentage = math::Clamp(fuelPercentage - std::abs(accelInput_) * fuelConsumptionRate * dt, 0.0f, 100.0f);
    GaugeNeedle::Point(fuelNeedle.get(), minFuelAngle, maxFuelAngle, fuelPercentage / 100.0f);
    if (fuelText) fuelText->text = DisplayText::Rounded(fuelPercentage, "%");
}

void AdvancedVehicleController::UpdateDriveModeLabel() {
    if (driveModeText) driveModeText->text = is4WD ? "4WD" : "RWD";
}

// ============================================================================================================
// Reflection
// ============================================================================================================

void AdvancedVehicleController::Reflect(engine::TypeBuilder<AdvancedVehicleController>& type) {
    using T = AdvancedVehicleController;
    type.Field("torquePerRPM", &T::torquePerRPM)
        .Field("idleRPM", &T::idleRPM)
        .Field("maxRPM", &T::maxRPM)
        .Field("reverseTorqueScale", &T::reverseTorqueScale)
        .Field("currentGear", &T::currentGear)
        .Field("maxGear", &T::maxGear)
        .Field("gearRatios", &T::gearRatios)
        .Field("upshiftRPM", &T::upshiftRPM)
        .Field("downshiftRPM", &T::downshiftRPM)
        .Field("maxSpeedKPH", &T::maxSpeedKPH)
        .Field("limiterDamping", &T::limiterDamping)
        .Field("brakeTorque", &T::brakeTorque)
        .Field("steerAngle", &T::steerAngle)
        .Field("steeringSmoothness", &T::steeringSmoothness)
        .Field("enableDriftMode", &T::enableDriftMode)
        .Field("driftTorqueMultiplier", &T::driftTorqueMultiplier)
        .Field("driftFrictionReduction", &T::driftFrictionReduction)
        .Field("driftSpinTorquePower", &T::driftSpinTorquePower)
        .Field("frontLeft", &T::frontLeft)
        .Field("frontRight", &T::frontRight)
        .Field("rearLeft", &T::rearLeft)
        .Field("rearRight", &T::rearRight)
        .Field("carBody", &T::carBody)
        .Field("bodyLean", &T::bodyLean)
        .Field("bodyPitch", &T::bodyPitch)
        .Field("centerOfMassOffset", &T::centerOfMassOffset)
        .Field("antiRollForce", &T::antiRollForce)
        .Field("is4WD", &T::is4WD)
        .Field("baseTorqueMultiplier", &T::baseTorqueMultiplier)
        .Field("steeringWheel", &T::steeringWheel)
        .Field("steeringWheelMaxRotation", &T::steeringWheelMaxRotation)
        .Field("steeringWheelFixedX", &T::steeringWheelFixedX)
        .Field("steeringWheelFixedY", &T::steeringWheelFixedY)
        .Field("enableTCS", &T::enableTCS)
        .Field("tcsSlipLimit", &T::tcsSlipLimit)
        .Field("speedNeedle", &T::speedNeedle)
        .Field("needleMinAngle", &T::needleMinAngle)
        .Field("needleMaxAngle", &T::needleMaxAngle)
        .Field("speedText", &T::speedText)
        .Field("fuelNeedle", &T::fuelNeedle)
        .Field("fuelText", &T::fuelText)
        .Field("fuelPercentage", &T::fuelPercentage)
        .Field("fuelConsumptionRate", &T::fuelConsumptionRate)
        .Field("minFuelAngle", &T::minFuelAngle)
        .Field("maxFuelAngle", &T::maxFuelAngle)
        .Field("driveModeText", &T::driveModeText)
        .Field("frontLeftMesh", &T::frontLeftMesh)
        .Field("frontRightMesh", &T::frontRightMesh)
        .Field("rearLeftMesh", &T::rearLeftMesh)
        .Field("rearRightMesh", &T::rearRightMesh)
        .Method("Move", &T::Move)
        .Method("Steer", &T::Steer)
        .Method("Brake", &T::Brake)
        .Method("StartEngine", &T::StartEngine)
        .Method("StopEngine", &T::StopEngine)
        .Method("SetAIControl", &T::SetAIControl)
        .Method("ToggleDriveMode", &T::ToggleDriveMode)
        .Method("ToggleAIControl", &T::ToggleAIControl)
        .Method("SetPlayerInside", &T::SetPlayerInside)
        .Method("StopImmediately", &T::StopImmediately);
}

ENGINE_REGISTER_AS(AdvancedVehicleController, "AdvancedVehicleController")

}  // namespace game
