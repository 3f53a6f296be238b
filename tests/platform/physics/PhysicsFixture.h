// A headless engine with a physics world and helpers that build grounds, boxes and four-wheel bodies.
#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace physicstest {

using namespace engine;

inline constexpr float kStep = 0.02f;

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : world(engine.AddSubsystem<PhysicsWorld>()) {}

    // Runs `seconds` of frames of one physics step each.
    void Run(float seconds) {
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }

    // A static box whose top face is at y = `top` (tilted by `pitchDegrees` about x when asked).
    BoxCollider& Ground(float top = 0.0f, Vector3 size = {400.0f, 1.0f, 400.0f}, float pitchDegrees = 0.0f,
                        const std::string& name = "Ground") {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetRotation(math::Euler(pitchDegrees, 0.0f, 0.0f));
        object.transform().SetPosition(object.transform().rotation() * Vector3{0.0f, top - size.y * 0.5f, 0.0f});
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    // A dynamic box body.
    Rigidbody& Box(const Vector3& position, float mass = 1.0f, Vector3 size = {1.0f, 1.0f, 1.0f},
                   const std::string& name = "Box") {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        auto& body = object.AddComponent<Rigidbody>();
        body.mass = mass;
        return body;
    }

    struct Vehicle {
        Rigidbody* body = nullptr;
        std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
        void Motor(float torque) {
            for (WheelCollider* wheel : wheels) wheel->motorTorque = torque;
        }
        void Brake(float torque) {
            for (WheelCollider* wheel : wheels) wheel->brakeTorque = torque;
        }
        void Steer(float degrees) {
            wheels[0]->steerAngle = degrees;
            wheels[1]->steerAngle = degrees;
        }
    };

    // A 1500 kg body (4 × 2 × 1.5 m box) on four default wheels, 2.5 m wheelbase, 1.6 m track, placed so that
    // the wheels start near their rest compression on ground at y = 0.
    Vehicle MakeVehicle(const Vector3& position, const Quaternion& rotation = kQuaternionIdentity,
                        const std::string& name = "Vehicle") {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetPositionAndRotation(position, rotation);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.6f, 4.0f};
        box.center = {0.0f, 0.3f, 0.0f};
        Vehicle vehicle;
        vehicle.body = &object.AddComponent<Rigidbody>();
        vehicle.body->mass = 1500.0f;
        vehicle.body->SetCenterOfMass({0.0f, 0.0f, 0.0f});
        const Vector3 mounts[4] = {
            {-0.8f, 0.0f, 1.25f}, {0.8f, 0.0f, 1.25f}, {-0.8f, 0.0f, -1.25f}, {0.8f, 0.0f, -1.25f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& wheelObject = engine.CreateObject(name + "Wheel" + std::to_string(i), &object.transform());
            wheelObject.transform().SetLocalPosition(mounts[i]);
            vehicle.wheels[static_cast<size_t>(i)] = &wheelObject.AddComponent<WheelCollider>();
        }
        return vehicle;
    }

    // Height of the body above the ground where its default wheels rest at the target position.
    static float RestHeight() { return 0.5f + 0.3f * 0.5f; }

    Engine engine;
    PhysicsWorld& world;
};

}  // namespace physicstest
