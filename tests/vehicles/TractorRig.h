// A tractor on flat "Ground" built in code: a 2500 kg body, four wheels with meshes, the cockpit gauges, brake
// pedals, cab wheel and front axle, on the real physics world. Tests step it one physics step per frame.
#pragma once

#include "core/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/geometric.hpp>

namespace game::testing {

struct TractorRig {
    static constexpr float kStep = 0.02f;
    static constexpr float kWheelRadius = 0.55f;

    // `groundSize`: side of the square ground, metres (long drives need room).
    explicit TractorRig(engine::Vector3 at = {0.0f, 0.9f, 0.0f}, bool withGround = true, float groundSize = 400.0f) {
        engine.AddSubsystem<engine::PhysicsWorld>();
        if (withGround) {
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.SetTag("Ground");
            auto& box = ground.AddComponent<engine::BoxCollider>();
            box.size = {groundSize, 1.0f, groundSize};
            box.center = {0.0f, -0.5f, 0.0f};
        }
        root = &engine.CreateObject("Tractor");
        root->transform().SetPosition(at);
        body = &root->AddComponent<engine::Rigidbody>();
        body->mass = 2500.0f;
        // The body box sits between the axles so the wheels' rays never start inside it.
        auto& hull = root->AddComponent<engine::BoxCollider>();
        hull.size = {1.6f, 0.8f, 2.0f};
        hull.center = {0.0f, 0.5f, 0.0f};
        tractor = &root->AddComponent<AdvancedTractorController>();
        tractor->frontLeft = Wheel("FrontLeft", {-0.9f, 0.0f, 1.3f}, tractor->frontLeftMesh);
        tractor->frontRight = Wheel("FrontRight", {0.9f, 0.0f, 1.3f}, tractor->frontRightMesh);
        tractor->rearLeft = Wheel("RearLeft", {-0.9f, 0.0f, -1.2f}, tractor->rearLeftMesh);
        tractor->rearRight = Wheel("RearRight", {0.9f, 0.0f, -1.2f}, tractor->rearRightMesh);
        tractor->steeringWheel = &Part("CabSteeringWheel");
        tractor->frontAxle = &Part("FrontAxle");
        tractor->speedNeedle = &Part("SpeedNeedle");
        tractor->fuelNeedle = &Part("FuelNeedle");
        tractor->mainBrakePart = &Part("MainBrakePedal");
        tractor->leftBrakePart = &Part("LeftBrakePedal");
        tractor->rightBrakePart = &Part("RightBrakePedal");
        tractor->speedText = &Part("SpeedText").gameObject().AddComponent<engine::Text>();
        tractor->fuelText = &Part("FuelText").gameObject().AddComponent<engine::Text>();
        engine.Frame(kStep);  // first frame: the controller takes its body and sets up the wheels
    }

    engine::WheelCollider* Wheel(const char* name, engine::Vector3 local, engine::Ref<engine::Transform>& mesh) {
        engine::GameObject& object = engine.CreateObject(name, &root->transform());
        object.transform().SetLocalPosition(local);
        auto& wheel = object.AddComponent<engine::WheelCollider>();
        wheel.radius = kWheelRadius;
        mesh = &engine.CreateObject(std::string(name) + "Mesh", &root->transform()).transform();
        return &wheel;
    }
    engine::Transform& Part(const char* name) { return engine.CreateObject(name, &root->transform()).transform(); }

    // One frame of one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }
    void Seconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
    // Lets the suspension settle on the ground with no input.
    void Settle() { Seconds(1.5f); }

    // Sets the body's velocity along its own forward axis, m/s (negative backward), before the next step.
    void SetForwardSpeed(float metresPerSecond) {
        body->SetVelocity(engine::math::Rotate(body->rotation(), engine::kVector3Forward) * metresPerSecond);
    }
    float Upness() const { return engine::math::Rotate(body->rotation(), engine::kVector3Up).y; }

    engine::WheelCollider& FL() const { return *tractor->frontLeft; }
    engine::WheelCollider& FR() const { return *tractor->frontRight; }
    engine::WheelCollider& RL() const { return *tractor->rearLeft; }
    engine::WheelCollider& RR() const { return *tractor->rearRight; }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    AdvancedTractorController* tractor = nullptr;
};

}  // namespace game::testing
