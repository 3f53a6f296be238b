// The tractor's drive model, its stunt lift and stability helpers, and its cockpit visuals. Everything here runs
// inside the physics step in one fixed order (see FixedUpdate); the helpers are public so the stand-alone
// behaviours can be exercised one at a time.
#include "vehicles/tractor/AdvancedTractorController.h"

#include "driving/DisplayText.h"
#include "driving/Gauge.h"
#include "driving/IDriveModeButton.h"
#include "driving/MobileInput.h"
#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicles/common/GaugeNeedle.h"
#include "vehicles/common/TyreFriction.h"
#include "vehicles/common/WheelVisuals.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

namespace {

// Torque factor while pulling a heavy load.
constexpr float kHeavyLoadTorqueFactor = 1.3f;
// Forward drive runs above the base torque: full throttle in rear-wheel drive gives 1.3 × baseTorque.
constexpr float kForwardTorqueFactor = 1.3f;

// ---- the stunt lift ----
// The centre of mass during a stunt lift, relative to the resting one: a little up and toward the rear.
constexpr Vector3 kLiftComShift{0.0f, 0.1f, -0.4f};
constexpr float kLiftAngularDrag = 3.0f;
constexpr float kRestAngularDrag = 0.05f;
// Below this body speed (km/h) no lift starts.
constexpr float kLiftMinSpeed = 5.0f;
// Vertical speed (m/s) above which the tractor counts as already in the air or bouncing: no lift starts.
constexpr float kLiftMaxVerticalSpeed = 0.5f;
// The rear wheels' torque that counts as straining against the load: twice the body's mass (in N·m per kg),
// within these bounds (N·m).
constexpr float kStrainTorquePerKg = 2.0f;
constexpr float kStrainTorqueMin = 3000.0f;
constexpr float kStrainTorqueMax = 5500.0f;
// A towing lift needs more throttle than this, and counts the engine as straining above this share of maxRPM.
constexpr float kTowLiftMinThrottle = 0.6f;
constexpr float kTowLiftRpmShare = 0.9f;
// Below this speed (m/s) a loaded tractor at full throttle lifts whatever the strain: pulling away.
constexpr float kTowLiftPullAwaySpeed = 3.0f;
// The lift force grows with the mass from nothing at 1000 kg to liftForcePower at 6000 kg and more.
constexpr float kLiftMassFloor = 1000.0f;
constexpr float kLiftMassSpan = 5000.0f;
// The lift force is given per second of a 50 Hz physics step: × dt × 50 equals liftForcePower at 0.02 s.
constexpr float kLiftStepsPerSecond = 50.0f;
// Pitch torque balancing the lift so the nose rises without the tractor flipping backward: a share of the
// lift power (N·m per N) and a fixed torque per second (N·m/s).
constexpr float kLiftBalanceTorquePerNewton = 0.0015f;
constexpr float kLiftPitchTorquePerSecond = 30000.0f;
// In the last tenth of a second of a lift, an extra push up at the centre of mass (N).
constexpr float kLiftFinalPushTime = 0.1f;
constexpr float kLiftFinalPush = 3000.0f;

}  // namespace

// ============================================================================================================
// Contract
// ============================================================================================================

void AdvancedTractorController::Move(float accelerationInput) {
    isAIControlled_ = true;
    inputAccel_ = math::Clamp(accelerationInput, -1.0f, 1.0f);
}

void AdvancedTractorController::Steer(float steerInput) {
    isAIControlled_ = true;
    inputSteer_ = math::Clamp(steerInput, -1.0f, 1.0f);
}

void AdvancedTractorController::Brake(bool isBraking) {
    isAIControlled_ = true;
    inputBrake_ = isBraking;
}

void AdvancedTractorController::StartEngine() { engineOn_ = true; }

// The wheels lose their drive torque at once: the controller may be switched off (the player getting out)
// before another physics step would clear them, and an engine that stopped drives nothing.
void AdvancedTractorController::StopEngine() {
    engineOn_ = false;
    inputAccel_ = 0.0f;
    inputBrake_ = false;
    inputReverse_ = false;
    ZeroMotorTorque();
}

float AdvancedTractorController::GetSpeed() const {
    if (!rb_) return 0.0f;
    return glm::length(rb_->velocity()) * kKmhPerMetrePerSecond;
}

bool AdvancedTractorController::IsAirborne() const {
    auto touches = [](const engine::Ref<engine::WheelCollider>& wheel) { return wheel && wheel->isGrounded(); };
    return !touches(frontLeft) && !touches(frontRight) && !touches(rearLeft) && !touches(rearRight);
}

void AdvancedTractorController::SetAIControl(bool isAI) {
    if (isAI == isAIControlled_) return;
    isAIControlled_ = isAI;
    wanderRecovery_.Reset();
    if (!isAI || isPlayerInside_) {
        // Handed back (or the player sits inside): hold the tractor until player inputs are sampled again.
        inputAccel_ = 0.0f;
        inputSteer_ = 0.0f;
        inputBrake_ = true;
        inputReverse_ = false;
        inputLeftBrake_ = true;
        inputRightBrake_ = true;
        ZeroMotorTorque();
        ApplyBrakes(true, true, true);
        return;
    }
    // The wander driver starts at once from fresh targets rather than ramping up from the old inputs.
    DrawWanderTargets();
    inputSteer_ = aiTargetSteer_;
    inputAccel_ = aiTargetAccel_;
    aiTimer_ = aiSteerChangeInterval;
    inputBrake_ = false;
    inputReverse_ = false;
    inputLeftBrake_ = false;
    inputRightBrake_ = false;
}

void AdvancedTractorController::ToggleDriveMode() {
    is4WD = !is4WD;
    driveModeJustToggled_ = true;
}

bool AdvancedTractorController::IsBeingDragged() const {
    return !isAIControlled_ && !isPlayerInside_ && !engineOn_ && rb_ && glm::length(rb_->velocity()) > 0.2f;
}

// ============================================================================================================
// Lifecycle
// ============================================================================================================

void AdvancedTractorController::Start() {
    rb_.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (rb_) {
        originalCOM_ = rb_->centerOfMass() + centerOfMassOffset;
        rb_->SetCenterOfMass(originalCOM_);
    }
    fuelPercentage_ = 100.0f;
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
        if (wheel) SetupFriction(*wheel);
    }
    // The drive-mode button shows the latest tractor to start until a vehicle is entered.
    if (auto* button = engine().registry().Single<IDriveModeButton>().get()) button->SetVehicle(this);
}

// A switched-off controller leaves no drive torque behind on its wheels.
void AdvancedTractorController::OnDisable() { ZeroMotorTorque(); }

float AdvancedTractorController::Dt() const { return engine().time().fixedDeltaTime; }

bool AdvancedTractorController::HasWheels() const { return frontLeft && frontRight && rearLeft && rearRight; }

void AdvancedTractorController::FixedUpdate() {
    // The body and the four wheels are required; without them the tractor cannot drive at all.
    if (!rb_ || !HasWheels()) {
        if (!missingPartsReported_) {
            engine::log::Warning("⚠ {}: AdvancedTractorController needs a Rigidbody and four WheelColliders",
                                 gameObject().Path());
            missingPartsReported_ = true;
        }
        return;
    }
    const float dt = Dt();

    if (IsBeingDragged()) {
        ZeroMotorTorque();
        ApplyBrakes(false, false, false);
        UpdateAllWheelVisuals();
        return;
    }
    if (!engineOn_ || fuelPercentage_ <= 0.0f) {
        // Parked: engine speed, gauges and steering stay as they were.
        ZeroMotorTorque();
        ApplyBrakes(true, true, true);
        UpdateAllWheelVisuals();
        return;
    }
    // The stunt lift sees the inputs of the previous step.
    if (stuntSystemEnabled && AreRearWheelsGrounded()) HandleStuntSystem();

    if (!isAIControlled_ || isPlayerInside_) {
        SamplePlayerInputs();
    } else {
        RunWanderDriver(dt);
        FreeIfStuck(dt);
    }
    // An AI tractor stuck at low speed under heavy throttle engages four-wheel drive for good.
    if (isAIControlled_ && !is4WD && glm::length(rb_->velocity()) < 1.0f && std::abs(inputAccel_) > 0.6f) {
        is4WD = true;
    }
    if (driveModeJustToggled_) {
        ZeroMotorTorque();
        driveModeJustToggled_ = false;
    }
    Drive(dt);
    UpdateRPM(dt);
    UpdateFrontAxleTilt();
    UpdateSteeringWheel();
    UpdateSpeedometer();
    ConsumeFuel(dt);
    UpdateFuelMeter();
    UpdateBrakeVisuals();
    PreventWheelClipping();
    UpdateAllWheelVisuals();
}

// ============================================================================================================
// Inputs
// ============================================================================================================

void AdvancedTractorController::SamplePlayerInputs() {
    inputSteer_ = MobileInput::Steering.Get();
    inputAccel_ = MobileInput::Acceleration.Get();
    inputBrake_ = MobileInput::Braking.Get();
    inputReverse_ = MobileInput::Reversing.Get();
    inputLeftBrake_ = MobileInput::LeftBrake.Get();
    inputRightBrake_ = MobileInput::RightBrake.Get();
    aiReverseLock_ = false;
}

void AdvancedTractorController::DrawWanderTargets() {
    engine::Random& random = engine().random();
    aiTargetSteer_ = random.Range(-aiMaxSteer, aiMaxSteer);
    aiTargetAccel_ = random.Range(0.5f, aiMaxAccel);
}

void AdvancedTractorController::RunWanderDriver(float dt) {
    aiTimer_ -= dt;
    if (aiTimer_ <= 0.0f) {
        DrawWanderTargets();
        aiTimer_ = aiSteerChangeInterval;
    }
    inputSteer_ = math::Smoothing(inputSteer_, aiTargetSteer_, 2.0f, dt);
    inputAccel_ = math::Smoothing(inputAccel_, aiTargetAccel_, 2.0f, dt);
    inputBrake_ = false;
    inputReverse_ = false;
    // Backward-roll guard on the world z velocity: once rolling back, hold at least half throttle until the
    // tractor clearly moves forward again (the gap between -0.1 and 0.2 keeps it from flickering).
    if (!aiReverseLock_ && rb_->velocity().z < -0.1f) aiReverseLock_ = true;
    if (aiReverseLock_) {
        if (rb_->velocity().z > 0.2f) {
            aiReverseLock_ = false;
        } else {
            inputReverse_ = false;
            inputAccel_ = std::max(inputAccel_, 0.5f);
        }
    }
}

// A wander tractor that gets nowhere with throttle applied (nose in a shed, wheels against a fence) backs off
// and turns away, then wanders on; the wander rules above are left as they are and only the manoeuvre's steps
// are overwritten.
void AdvancedTractorController::FreeIfStuck(float dt) {
    if (!wanderRecovery_.Step(*rb_, Facility<engine::PhysicsWorld>(), inputAccel_ > 0.1f, dt)) return;
    inputReverse_ = wanderRecovery_.throttle() < 0.0f;
    inputAccel_ = std::max(wanderRecovery_.throttle(), 0.0f);
    inputSteer_ = wanderRecovery_.steer();
    inputBrake_ = false;
}

// ============================================================================================================
// Drive
// ============================================================================================================

void AdvancedTractorController::Drive(float dt) {
    currentSteerAngle_ = math::Smoothing(currentSteerAngle_, inputSteer_ * steerAngle, steeringSmoothness, dt);
    ApplySteering(currentSteerAngle_);

    const Vector3 velocity = rb_->velocity();
    const float power = is4WD ? powerMultiplier4WD : powerMultiplierRWD;
    isDrifting_ = false;

    if (enableDriftMode && inputAccel_ > 0.2f && inputReverse_ && !isAIControlled_) {
        // Drift: the rear wheels spin against each other on slippery tyres while the body is yawed directly.
        // Front torques and all brakes keep what the previous step wrote; the speed limits do not apply.
        isDrifting_ = true;
        ReduceFriction(*rearLeft);
        ReduceFriction(*rearRight);
        const float driftTorque = baseTorque * driftTorqueMultiplier;
        rearLeft->motorTorque = driftTorque;
        rearRight->motorTorque = -driftTorque;
        ApplySteering(steerAngle * inputSteer_);
        const Quaternion yaw = math::AngleAxis(inputSteer_ * 30.0f * dt, engine::kVector3Up);
        rb_->MoveRotation(rb_->rotation() * yaw);
        return;
    }

    const float speed = glm::length(velocity) * kKmhPerMetrePerSecond;
    ResetFriction();
    ZeroMotorTorque();
    const float load = isTowingHeavyLoad ? kHeavyLoadTorqueFactor : 1.0f;
    float torque = 0.0f;
    if (inputReverse_ && speed < maxReverseSpeed) {
        // Reverse pulls with a fixed torque, whatever the throttle.
        torque = load * power * (-reverseTorqueScale * baseTorque);
    } else if (inputAccel_ > 0.0f && speed < maxSpeed) {
        torque = load * power * baseTorque * kForwardTorqueFactor * inputAccel_;
    }
    ApplyDrive(torque);
    ApplyBrakes(inputBrake_, inputLeftBrake_, inputRightBrake_);
}

void AdvancedTractorController::ApplySteering(float angle) {
    frontLeft->steerAngle = angle;
    frontRight->steerAngle = angle;
}

void AdvancedTractorController::ApplyDrive(float torque) {
    const float front = is4WD ? torque * 0.4f : 0.0f;
    const float rear = is4WD ? torque * 0.6f : torque;
    frontLeft->motorTorque = front;
    frontRight->motorTorque = front;
    rearLeft->motorTorque = rear;
    rearRight->motorTorque = rear;
}

void AdvancedTractorController::ApplyBrakes(bool brake, bool leftBrake, bool rightBrake) {
    if (!HasWheels()) return;
    const float b = brake ? brakeTorque : 0.0f;
    frontLeft->brakeTorque = b;
    frontRight->brakeTorque = b;
    // The independent brakes act on the rear wheels only, and never add to the main brake.
    rearLeft->brakeTorque = std::max(b, leftBrake ? brakeTorque : 0.0f);
    rearRight->brakeTorque = std::max(b, rightBrake ? brakeTorque : 0.0f);
}

void AdvancedTractorController::ZeroMotorTorque() {
    if (!HasWheels()) return;
    frontLeft->motorTorque = 0.0f;
    frontRight->motorTorque = 0.0f;
    rearLeft->motorTorque = 0.0f;
    rearRight->motorTorque = 0.0f;
}

void AdvancedTractorController::SetupFriction(engine::WheelCollider& wheel) const {
    TyreFriction::Apply(wheel, {0.35f, 0.55f, 2.8f}, {0.25f, 0.5f, 3.5f});
}

void AdvancedTractorController::ReduceFriction(engine::WheelCollider& wheel) const {
    wheel.forwardFriction.stiffness = driftFrictionReduction;
    wheel.sidewaysFriction.stiffness = driftFrictionReduction;
}

void AdvancedTractorController::ResetFriction() {
    if (isDrifting_) return;
    for (auto* wheel : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) SetupFriction(*wheel);
}

void AdvancedTractorController::UpdateRPM(float dt) {
    const bool throttle = inputAccel_ > 0.1f;
    const float target = throttle ? minRPM + math::Clamp01(inputAccel_) * (maxRPM - minRPM) : minRPM;
    const float rate = throttle ? rpmAccelerationRate : rpmDecayRate;
    currentRPM_ = math::MoveTowards(currentRPM_, target, rate * dt);
}

void AdvancedTractorController::ConsumeFuel(float dt) {
    fuelPercentage_ = math::Clamp(fuelPercentage_ - std::abs(inputAccel_) * fuelConsumptionRate * dt, 0.0f, 100.0f);
}

// ============================================================================================================
// Stunts and stability
// ============================================================================================================

// A wheel collider's own position: its mounting point on the tractor, world space.
Vector3 AdvancedTractorController::MountPoint(const engine::WheelCollider& wheel) {
    return wheel.transform().TransformPoint(wheel.center);
}

bool AdvancedTractorController::AreRearWheelsGrounded() const {
    return rearLeft && rearRight && rearLeft->isGrounded() && rearRight->isGrounded();
}

// A short burst that lifts the nose: on a hard brake while reversing fast, or when a heavily loaded tractor
// pulls away at full throttle. Each trigger restarts the timer, so a lift lasts while the condition holds plus
// liftForceDuration; while no lift runs, angular drag and centre of mass are held at their resting values.
void AdvancedTractorController::HandleStuntSystem() {
    if (!rb_ || !HasWheels()) return;
    const float dt = Dt();
    const Quaternion rotation = rb_->rotation();
    const Vector3 velocity = rb_->velocity();
    const float forward = math::Rotate(math::Inverse(rotation), velocity).z;
    const float speed = GetSpeed();
    const float vy = velocity.y;
    const bool frontDown = frontLeft->isGrounded() || frontRight->isGrounded();
    const bool rearDown = rearLeft->isGrounded() && rearRight->isGrounded();
    const bool moving = speed > kLiftMinSpeed;
    const float torqueSum = std::abs(rearLeft->motorTorque) + std::abs(rearRight->motorTorque);
    const float massLimit = math::Clamp(kStrainTorquePerKg * rb_->mass, kStrainTorqueMin, kStrainTorqueMax);

    const bool reverseLift =
        inputBrake_ && forward < -(reverseStuntSpeedThreshold / kKmhPerMetrePerSecond) && rearDown && moving;
    bool towLift = false;
    if (isTowingHeavyLoad && inputAccel_ > kTowLiftMinThrottle) {
        if (torqueSum > massLimit || currentRPM_ > kTowLiftRpmShare * maxRPM) {
            towLift = moving;
        } else {
            towLift = moving && glm::length(velocity) < kTowLiftPullAwaySpeed;
        }
    }

    if (std::abs(vy) < kLiftMaxVerticalSpeed && frontDown && (reverseLift || (towLift && rearDown))) {
        liftForceTimer_ = liftForceDuration;
        rb_->angularDrag = kLiftAngularDrag;
        rb_->SetCenterOfMass(originalCOM_ + kLiftComShift);
    }

    if (liftForceTimer_ > 0.0f) {
        liftForceTimer_ -= dt;
        const float massFactor = math::Clamp01((rb_->mass - kLiftMassFloor) / kLiftMassSpan);
        const float power = liftForcePower * massFactor;
        const Vector3 up = math::Rotate(rotation, engine::kVector3Up);
        const Vector3 right = math::Rotate(rotation, engine::kVector3Right);
        const Vector3 frontMid = (MountPoint(*frontLeft) + MountPoint(*frontRight)) * 0.5f;
        rb_->AddForceAtPosition(up * (power * dt * kLiftStepsPerSecond), frontMid, engine::ForceMode::Force);
        // A positive turn about the right axis carries up toward forward: it balances the lift so the nose
        // rises without the tractor flipping over backward.
        rb_->AddTorque(right * (power * kLiftBalanceTorquePerNewton), engine::ForceMode::Force);
        rb_->AddTorque(right * (kLiftPitchTorquePerSecond * dt), engine::ForceMode::Force);
        if (liftForceTimer_ < kLiftFinalPushTime) rb_->AddForce(up * kLiftFinalPush, engine::ForceMode::Force);
        return;
    }
    if (std::abs(rb_->angularDrag - kRestAngularDrag) > 0.01f) rb_->angularDrag = kRestAngularDrag;
    // Only written when it differs: moving the centre of mass rebuilds the body's shape offsets.
    if (rb_->centerOfMass() != originalCOM_) rb_->SetCenterOfMass(originalCOM_);
}

void AdvancedTractorController::UpdateFrontAxleTilt() {
    if (!frontAxle || !frontLeft || !frontRight) return;
    Vector3 left{0.0f}, right{0.0f};
    Quaternion unused = engine::kQuaternionIdentity;
    frontLeft->GetWorldPose(left, unused);
    frontRight->GetWorldPose(right, unused);
    const float target = math::Clamp(-(left.y - right.y) * axleTiltMultiplier, -axleTiltLimit, axleTiltLimit);
    axleRotationZ_ = math::Smoothing(axleRotationZ_, target, 10.0f, Dt());
    frontAxle->SetLocalRotation(math::Euler(frontAxleFixedX, frontAxleFixedY, axleRotationZ_));
}

void AdvancedTractorController::PreventWheelClipping() {
    if (!rb_) return;
    if (rearLeft) PushWheelOutOfGround(*rearLeft);
    if (rearRight) PushWheelOutOfGround(*rearRight);
}

// A rear wheel whose mounting point has sunk more than 0.1 m below "Ground" gets the tractor lifted out along
// its up direction, with the vertical velocity cleared so it does not bounce back in.
void AdvancedTractorController::PushWheelOutOfGround(const engine::WheelCollider& wheel) {
    auto* physics = Facility<engine::PhysicsWorld>();
    if (!physics) return;
    const float r = wheel.radius;
    const Vector3 up = math::Rotate(rb_->rotation(), engine::kVector3Up);
    const Vector3 p = MountPoint(wheel);
    const Vector3 from = p + up * (r + 0.05f);
    engine::RaycastHit hit;
    // Sunk: "Ground" more than 0.1 m above the mounting point.
    const auto sunkGround = [&hit, r] {
        return hit.collider && hit.collider->CompareTag("Ground") && r - hit.distance > 0.05f;
    };
    // Only the first hit counts, the tractor's own body included. Almost always nothing past the body is sunk
    // ground, and then whatever of the body lay in the way changes nothing either: a probe that passes through
    // the body (without searching its parts) settles that; only a sunk wheel casts again against everything.
    if (!physics->Raycast(*rb_, from, -up, hit, r + 0.25f) || !sunkGround()) return;
    if (!physics->Raycast(from, -up, hit, r + 0.25f) || !sunkGround()) return;
    rb_->SetPosition(rb_->position() + up * (r - hit.distance + 0.05f));
    Vector3 velocity = rb_->velocity();
    velocity.y = 0.0f;
    rb_->SetVelocity(velocity);
}

// ============================================================================================================
// Cockpit visuals
// ============================================================================================================

void AdvancedTractorController::UpdateAllWheelVisuals() {
    WheelVisuals::UpdateWheelPose(frontLeft.get(), frontLeftMesh.get());
    WheelVisuals::UpdateWheelPose(frontRight.get(), frontRightMesh.get());
    WheelVisuals::UpdateWheelPose(rearLeft.get(), rearLeftMesh.get());
    WheelVisuals::UpdateWheelPose(rearRight.get(), rearRightMesh.get());
}

void AdvancedTractorController::UpdateSteeringWheel() {
    if (!steeringWheel) return;
    const float turn = currentSteerAngle_ / steerAngle * steeringWheelMaxRotation;
    steeringWheel->SetLocalRotation(math::Euler(fixedSteeringX, fixedSteeringY, turn));
}

void AdvancedTractorController::UpdateSpeedometer() {
    const float speed = GetSpeed();
    const float fraction = maxSpeed == 0.0f ? 0.0f : math::Clamp01(speed / maxSpeed);
    GaugeNeedle::Point(speedNeedle.get(), speedNeedleMinAngle, speedNeedleMaxAngle, fraction);
    // The read-out is not capped: rolling downhill past maxSpeed shows the true speed.
    if (speedText) speedText->text = DisplayText::Rounded(speed, " km/h");
}

void AdvancedTractorController::UpdateFuelMeter() {
    const float fraction = math::Clamp01(fuelPercentage_ / 100.0f);
    GaugeNeedle::Point(fuelNeedle.get(), fuelNeedleMinAngle, fuelNeedleMaxAngle, fraction);
    if (fuelText) fuelText->text = DisplayText::Rounded(fuelPercentage_, "%");
}

void AdvancedTractorController::UpdateBrakeVisuals() {
    UpdateBrakePart(mainBrakePart.get(), inputBrake_, mainBrakeMinAngle, mainBrakeMaxAngle);
    UpdateBrakePart(leftBrakePart.get(), inputLeftBrake_, leftBrakeMinAngle, leftBrakeMaxAngle);
    UpdateBrakePart(rightBrakePart.get(), inputRightBrake_, rightBrakeMinAngle, rightBrakeMaxAngle);
}

void AdvancedTractorController::UpdateBrakePart(engine::Transform* part, bool engaged, float minAngle, float maxAngle) {
    if (!part) return;
    const Vector3 euler = part->localEulerAngles();
    part->SetLocalEulerAngles({engaged ? maxAngle : minAngle, euler.y, euler.z});
}

// ============================================================================================================
// Reflection
// ============================================================================================================

void AdvancedTractorController::Reflect(engine::TypeBuilder<AdvancedTractorController>& type) {
    using T = AdvancedTractorController;
    type.Field("baseTorque", &T::baseTorque)
        .Field("brakeTorque", &T::brakeTorque)
        .Field("steerAngle", &T::steerAngle)
        .Field("steeringSmoothness", &T::steeringSmoothness)
        .Field("reverseTorqueScale", &T::reverseTorqueScale)
        .Field("minRPM", &T::minRPM)
        .Field("maxRPM", &T::maxRPM)
        .Field("rpmAccelerationRate", &T::rpmAccelerationRate)
        .Field("rpmDecayRate", &T::rpmDecayRate)
        .Field("maxSpeed", &T::maxSpeed)
        .Field("maxReverseSpeed", &T::maxReverseSpeed)
        .Field("reverseStuntSpeedThreshold", &T::reverseStuntSpeedThreshold)
        .Field("enableDriftMode", &T::enableDriftMode)
        .Field("driftTorqueMultiplier", &T::driftTorqueMultiplier)
        .Field("driftFrictionReduction", &T::driftFrictionReduction)
        .Field("is4WD", &T::is4WD)
        .Field("powerMultiplier4WD", &T::powerMultiplier4WD)
        .Field("powerMultiplierRWD", &T::powerMultiplierRWD)
        .Field("frontLeft", &T::frontLeft)
        .Field("frontRight", &T::frontRight)
        .Field("rearLeft", &T::rearLeft)
        .Field("rearRight", &T::rearRight)
        .Field("frontLeftMesh", &T::frontLeftMesh)
        .Field("frontRightMesh", &T::frontRightMesh)
        .Field("rearLeftMesh", &T::rearLeftMesh)
        .Field("rearRightMesh", &T::rearRightMesh)
        .Field("centerOfMassOffset", &T::centerOfMassOffset)
        .Field("axleTiltMultiplier", &T::axleTiltMultiplier)
        .Field("axleTiltLimit", &T::axleTiltLimit)
        .Field("steeringWheel", &T::steeringWheel)
        .Field("steeringWheelMaxRotation", &T::steeringWheelMaxRotation)
        // The scene key keeps the spelling that the game's scene files have always used.
        .Field("fixedSteingX", &T::fixedSteeringX)
        .Field("fixedSteeringY", &T::fixedSteeringY)
        .Field("frontAxle", &T::frontAxle)
        .Field("frontAxleFixedX", &T::frontAxleFixedX)
        .Field("frontAxleFixedY", &T::frontAxleFixedY)
        .Field("speedNeedle", &T::speedNeedle)
        .Field("speedText", &T::speedText)
        .Field("speedNeedleMinAngle", &T::speedNeedleMinAngle)
        .Field("speedNeedleMaxAngle", &T::speedNeedleMaxAngle)
        .Field("isTowingHeavyLoad", &T::isTowingHeavyLoad)
        .Field("fuelNeedle", &T::fuelNeedle)
        .Field("fuelText", &T::fuelText)
        .Field("fuelNeedleMinAngle", &T::fuelNeedleMinAngle)
        .Field("fuelNeedleMaxAngle", &T::fuelNeedleMaxAngle)
        .Field("fuelConsumptionRate", &T::fuelConsumptionRate)
        .Field("mainBrakePart", &T::mainBrakePart)
        .Field("mainBrakeMinAngle", &T::mainBrakeMinAngle)
        .Field("mainBrakeMaxAngle", &T::mainBrakeMaxAngle)
        .Field("leftBrakePart", &T::leftBrakePart)
        .Field("leftBrakeMinAngle", &T::leftBrakeMinAngle)
        .Field("leftBrakeMaxAngle", &T::leftBrakeMaxAngle)
        .Field("rightBrakePart", &T::rightBrakePart)
        .Field("rightBrakeMinAngle", &T::rightBrakeMinAngle)
        .Field("rightBrakeMaxAngle", &T::rightBrakeMaxAngle)
        .Field("aiSteerChangeInterval", &T::aiSteerChangeInterval)
        .Field("aiMaxSteer", &T::aiMaxSteer)
        .Field("aiMaxAccel", &T::aiMaxAccel)
        .Field("stuntSystemEnabled", &T::stuntSystemEnabled)
        .Field("liftForceDuration", &T::liftForceDuration)
        .Field("liftForcePower", &T::liftForcePower)
        .Method("Move", &T::Move)
        .Method("Steer", &T::Steer)
        .Method("Brake", &T::Brake)
        .Method("StartEngine", &T::StartEngine)
        .Method("StopEngine", &T::StopEngine)
        .Method("SetAIControl", &T::SetAIControl)
        .Method("ToggleDriveMode", &T::ToggleDriveMode)
        .Method("SetPlayerInside", &T::SetPlayerInside);
}

ENGINE_REGISTER_AS(AdvancedTractorController, "AdvancedTractorController")

}  // namespace game
