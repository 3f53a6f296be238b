// A car built in code on the real physics world: a body box, four wheels of 0.35 m with meshes, the cab wheel,
// the body shell, the needles and labels, on flat "Ground" (or in the air). One physics step per frame.
#pragma once

#include "WheeledRig.h"
#include "platform/ui/Text.h"
#include "vehicles/car/AdvancedVehicleController.h"

namespace game::testing {

struct CarRig : WheeledRig {
    static constexpr float kWheelRadius = 0.35f;

    // `configure` runs on the fresh controller before its first frame (scene-set fields).
    template <typename Configure>
    CarRig(bool withGround, Configure configure, float groundSize = 400.0f)
        : WheeledRig("Car", {0.0f, withGround ? 0.75f : 50.0f, 0.0f}, withGround, groundSize) {
        hull->size = {1.7f, 0.6f, 2.0f};
        hull->center = {0.0f, 0.2f, 0.0f};
        car = &root->AddComponent<AdvancedVehicleController>();
        car->frontLeft = CarWheel("FrontLeft", {-0.8f, 0.0f, 1.3f}, car->frontLeftMesh);
        car->frontRight = CarWheel("FrontRight", {0.8f, 0.0f, 1.3f}, car->frontRightMesh);
        car->rearLeft = CarWheel("RearLeft", {-0.8f, 0.0f, -1.3f}, car->rearLeftMesh);
        car->rearRight = CarWheel("RearRight", {0.8f, 0.0f, -1.3f}, car->rearRightMesh);
        car->steeringWheel = &Part("CabSteeringWheel");
        car->carBody = &Part("Body");
        car->speedNeedle = &Part("SpeedNeedle");
        car->fuelNeedle = &Part("FuelNeedle");
        car->speedText = &Part("SpeedText").gameObject().AddComponent<engine::Text>();
        car->fuelText = &Part("FuelText").gameObject().AddComponent<engine::Text>();
        car->driveModeText = &Part("DriveModeText").gameObject().AddComponent<engine::Text>();
        DriveWithPlayerControls(*car);
        configure(*car);
        engine.Frame(kStep);  // first frame: the controller takes its body and sets up the wheels
    }
    explicit CarRig(bool withGround = true) : CarRig(withGround, [](AdvancedVehicleController&) {}) {}

    engine::WheelCollider* CarWheel(const char* name, engine::Vector3 local, engine::Ref<engine::Transform>& mesh) {
        return Wheel(name, local, mesh, kWheelRadius, 0.2f);
    }

    // Body velocity along the car's own forward axis, km/h, set with no spin before the next step.
    void SetForwardKmh(float kmh) {
        SetForwardSpeed(kmh / 3.6f);
        body->SetAngularVelocity(engine::kVector3Zero);
    }
    float ForwardKmh() const { return ForwardSpeed() * 3.6f; }

    engine::WheelCollider& FL() const { return *car->frontLeft; }
    engine::WheelCollider& FR() const { return *car->frontRight; }
    engine::WheelCollider& RL() const { return *car->rearLeft; }
    engine::WheelCollider& RR() const { return *car->rearRight; }

    AdvancedVehicleController* car = nullptr;
};

}  // namespace game::testing
