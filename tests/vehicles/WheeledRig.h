// What every vehicle built in code for the tests shares: the real physics world, a flat "Ground" (or none, for a
// vehicle in the air), the vehicle's root with its body and hull box, wheels with their meshes and named parts
// below the root, and stepping by one physics step per frame. The rigs of each vehicle add their controller.
#pragma once

#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <cmath>
#include <string>

namespace game::testing {

struct WheeledRig {
    static constexpr float kStep = 0.02f;

    // `groundSize`: side of the square ground, metres (long drives need room).
    WheeledRig(const char* name, engine::Vector3 at, bool withGround, float groundSize) {
        engine.AddSubsystem<engine::PhysicsWorld>();
        if (withGround) {
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.SetTag("Ground");
            auto& box = ground.AddComponent<engine::BoxCollider>();
            box.size = {groundSize, 1.0f, groundSize};
            box.center = {0.0f, -0.5f, 0.0f};
        }
        root = &engine.CreateObject(name);
        root->transform().SetPosition(at);
        body = &root->AddComponent<engine::Rigidbody>();
        hull = &root->AddComponent<engine::BoxCollider>();
    }

    // A wheel of `radius` at `local` below the root, with its mesh beside it; a negative travel keeps the default.
    engine::WheelCollider* Wheel(const char* name, engine::Vector3 local, engine::Ref<engine::Transform>& mesh,
                                 float radius, float suspensionDistance = -1.0f) {
        engine::GameObject& object = engine.CreateObject(name, &root->transform());
        object.transform().SetLocalPosition(local);
        auto& wheel = object.AddComponent<engine::WheelCollider>();
        wheel.radius = radius;
        if (suspensionDistance >= 0.0f) wheel.suspensionDistance = suspensionDistance;
        mesh = &engine.CreateObject(std::string(name) + "Mesh", &root->transform()).transform();
        return &wheel;
    }
    engine::Transform& Part(const char* name) { return engine.CreateObject(name, &root->transform()).transform(); }

    // One frame of one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }
    void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }
    // Lets the suspension settle on the ground with no input.
    void Settle() { Seconds(1.5f); }

    // Sets the body's velocity along its own forward axis, m/s (negative backward), before the next step.
    void SetForwardSpeed(float metresPerSecond) {
        body->SetVelocity(engine::math::Rotate(body->rotation(), engine::kVector3Forward) * metresPerSecond);
    }
    // The body's velocity along its own forward axis, m/s.
    float ForwardSpeed() const {
        return engine::math::Rotate(engine::math::Inverse(body->rotation()), body->velocity()).z;
    }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* hull = nullptr;
};

}  // namespace game::testing
