// A car built in code on the real physics world: a body box, four wheels of 0.35 m with meshes, the cab wheel,
// the body shell, the needles and labels, on flat "Ground" (or in the air). One physics step per frame.
#pragma once

#include "core/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"
#include "vehicles/car/AdvancedVehicleController.h"

#include <string>

namespace game::testing {

struct CarRig {
    static constexpr float kStep = 0.02f;
    static constexpr float kWheelRadius = 0.35f;

    // `configure` runs on the fresh controller before its first frame (scene-set fields).
    template <typename Configure>
    CarRig(bool withGround, Configure configure, float groundSize = 400.0f) {
        engine.AddSubsystem<engine::PhysicsWorld>();
        if (withGround) {
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.SetTag("Ground");
            auto& box = ground.AddComponent<engine::BoxCollider>();
            box.size = {groundSize, 1.0f, groundSize};
            box.center = {0.0f, -0.5f, 0.0f};
        }
        root = &engine.CreateObject("Car");
        root->transform().SetPosition({0.0f, withGround ? 0.75f : 50.0f, 0.0f});
        body = &root->AddComponent<engine::Rigidbody>();
        auto& hull = root->AddComponent<engine::BoxCollider>();
        hull.size = {1.7f, 0.6f, 2.0f};
        hull.center = {0.0f, 0.2f, 0.0f};
        car = &root->AddComponent<AdvancedVehicleController>();
        car->frontLeft = Wheel("FrontLeft", {-0.8f, 0.0f, 1.3f}, car->frontLeftMesh);
        car->frontRight = Wheel("FrontRight", {0.8f, 0.0f, 1.3f}, car->frontRightMesh);
        car->rearLeft = Wheel("RearLeft", {-0.8f, 0.0f, -1.3f}, car->rearLeftMesh);
        car->rearRight = Wheel("RearRight", {0.8f, 0.0f, -1.3f}, car->rearRightMesh);
        car->steeringWheel = &Part("CabSteeringWheel");
        car->carBody = &Part("Body");
        car->speedNeedle = &Part("SpeedNeedle");
        car->fuelNeedle = &Part("FuelNeedle");
        car->speedText = &Part("SpeedText").gameObject().AddComponent<engine::Text>();
        car->fuelText = &Part("FuelText").gameObject().AddComponent<engine::Text>();
        car->driveModeText = &Part("DriveModeText").gameObject().AddComponent<engine::Text>();
        configure(*car);
        engine.Frame(kStep);  // first frame: the controller takes its body and sets up the wheels
    }
    explicit CarRig(bool withGround = true) : CarRig(withGround, [](AdvancedVehicleController&) {}) {}

    engine::WheelCollider* Wheel(const char* name, engine::Vector3 local, engine::Ref<engine::Transform>& mesh) {
        engine::GameObject& object = engine.CreateObject(name, &root->transform());
        object.transform().SetLocalPosition(local);
        auto& wheel = object.AddComponent<engine::WheelCollider>();
        wheel.radius = kWheelRadius;
        wheel.suspensionDistance = 0.2f;
        mesh = &engine.CreateObject(std::string(name) + "Mesh", &root->transform()).transform();
        return &wheel;
    }
    engine::Transform& Part(const char* name) { return engine.CreateObject(name, &root->transform()).transform(); }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }
    void Seconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
    void Settle() { Seconds(1.5f); }
    // Body velocity along the car's own forward axis, km/h, before the next step.
    void SetForwardKmh(float kmh) {
        body->SetVelocity(engine::math::Rotate(body->rotation(), engine::kVector3Forward) * (kmh / 3.6f));
        body->SetAngularVelocity(engine::kVector3Zero);
    }
    float ForwardKmh() const {
        return engine::math::Rotate(engine::math::Inverse(body->rotation()), body->velocity()).z * 3.6f;
    }

    engine::WheelCollider& FL() const { return *car->frontLeft; }
    engine::WheelCollider& FR() const { return *car->frontRight; }
    engine::WheelCollider& RL() const { return *car->rearLeft; }
    engine::WheelCollider& RR() const { return *car->rearRight; }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    AdvancedVehicleController* car = nullptr;
};

}  // namespace game::testing
