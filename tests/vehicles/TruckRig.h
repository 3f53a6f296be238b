// A truck built in code on the real physics world: a 4000 kg body and a list of wheels (six unless asked)
// with meshes and a cab steering wheel, on flat "Ground" or in the air. One physics step per frame.
#pragma once

#include "core/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/truck/DynamicTruckController.h"

#include <string>

namespace game::testing {

struct TruckRig {
    static constexpr float kStep = 0.02f;

    explicit TruckRig(int wheels = 6, bool withGround = true) {
        engine.AddSubsystem<engine::PhysicsWorld>();
        if (withGround) {
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.SetTag("Ground");
            auto& box = ground.AddComponent<engine::BoxCollider>();
            box.size = {400.0f, 1.0f, 400.0f};
            box.center = {0.0f, -0.5f, 0.0f};
        }
        root = &engine.CreateObject("Truck");
        root->transform().SetPosition({0.0f, withGround ? 0.55f : 50.0f, 0.0f});
        body = &root->AddComponent<engine::Rigidbody>();
        body->mass = 4000.0f;
        auto& hull = root->AddComponent<engine::BoxCollider>();
        hull.size = {2.2f, 1.0f, 6.0f};
        hull.center = {0.0f, 0.9f, 0.0f};
        truck = &root->AddComponent<DynamicTruckController>();
        const float axles[3] = {2.4f, -0.6f, -2.0f};
        for (int i = 0; i < wheels; ++i) {
            const float x = i % 2 == 0 ? -1.0f : 1.0f;
            engine::GameObject& object = engine.CreateObject("Wheel" + std::to_string(i), &root->transform());
            object.transform().SetLocalPosition({x, 0.0f, axles[i / 2]});
            auto& wheel = object.AddComponent<engine::WheelCollider>();
            wheel.radius = 0.5f;
            truck->wheelColliders.emplace_back(&wheel);
            truck->wheelMeshes.emplace_back(
                &engine.CreateObject("Mesh" + std::to_string(i), &root->transform()).transform());
        }
        truck->steeringWheel = &engine.CreateObject("CabSteeringWheel", &root->transform()).transform();
    }
    // First frame: the controller takes its body and sets up the wheels.
    void Start() { engine.Frame(kStep); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }

    engine::WheelCollider& Wheel(size_t i) const { return *truck->wheelColliders[i]; }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    DynamicTruckController* truck = nullptr;
};

}  // namespace game::testing
