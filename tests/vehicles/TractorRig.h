// A tractor on flat "Ground" built in code: a 2500 kg body, four wheels with meshes, the cockpit gauges, brake
// pedals, cab wheel and front axle, on the real physics world. Tests step it one physics step per frame.
#pragma once

#include "WheeledRig.h"
#include "platform/ui/Text.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/geometric.hpp>

namespace game::testing {

struct TractorRig : WheeledRig {
    static constexpr float kWheelRadius = 0.55f;

    // `groundSize`: side of the square ground, metres (long drives need room).
    explicit TractorRig(engine::Vector3 at = {0.0f, 0.9f, 0.0f}, bool withGround = true, float groundSize = 400.0f)
        : WheeledRig("Tractor", at, withGround, groundSize) {
        body->mass = 2500.0f;
        // The body box sits between the axles so the wheels' rays never start inside it.
        hull->size = {1.6f, 0.8f, 2.0f};
        hull->center = {0.0f, 0.5f, 0.0f};
        tractor = &root->AddComponent<AdvancedTractorController>();
        tractor->frontLeft = Wheel("FrontLeft", {-0.9f, 0.0f, 1.3f}, tractor->frontLeftMesh, kWheelRadius);
        tractor->frontRight = Wheel("FrontRight", {0.9f, 0.0f, 1.3f}, tractor->frontRightMesh, kWheelRadius);
        tractor->rearLeft = Wheel("RearLeft", {-0.9f, 0.0f, -1.2f}, tractor->rearLeftMesh, kWheelRadius);
        tractor->rearRight = Wheel("RearRight", {0.9f, 0.0f, -1.2f}, tractor->rearRightMesh, kWheelRadius);
        tractor->steeringWheel = &Part("CabSteeringWheel");
        tractor->frontAxle = &Part("FrontAxle");
        tractor->speedNeedle = &Part("SpeedNeedle");
        tractor->fuelNeedle = &Part("FuelNeedle");
        tractor->mainBrakePart = &Part("MainBrakePedal");
        tractor->leftBrakePart = &Part("LeftBrakePedal");
        tractor->rightBrakePart = &Part("RightBrakePedal");
        tractor->speedText = &Part("SpeedText").gameObject().AddComponent<engine::Text>();
        tractor->fuelText = &Part("FuelText").gameObject().AddComponent<engine::Text>();
        DriveWithPlayerControls(*tractor);
        engine.Frame(kStep);  // first frame: the controller takes its body and sets up the wheels
    }

    float Upness() const { return engine::math::Rotate(body->rotation(), engine::kVector3Up).y; }

    engine::WheelCollider& FL() const { return *tractor->frontLeft; }
    engine::WheelCollider& FR() const { return *tractor->frontRight; }
    engine::WheelCollider& RL() const { return *tractor->rearLeft; }
    engine::WheelCollider& RR() const { return *tractor->rearRight; }

    AdvancedTractorController* tractor = nullptr;
};

}  // namespace game::testing
