// One physics step of N four-wheel bodies on flat ground under throttle and steering: our wheel model through
// the physics world, and the same bodies on Bullet's own btRaycastVehicle in a bare Bullet world.
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicleFleet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 40.0f;  // metres between vehicles: each circles well inside its own cell
constexpr float kMass = 1500.0f;
constexpr float kMotorTorque = 150.0f;  // per rear wheel, N·m
constexpr float kSteer = 10.0f;         // degrees, front wheels
constexpr int kSettleSteps = 50;
// Front pair first, then rear, with +z forward: both benchmarks copy this order, and the wheel
// loop below picks steered wheels by w < 2 and driven ones by w >= 2, so reordering the mounts
// changes the drive layout.
const Vector3 kMounts[4] = {{-0.8f, 0.0f, 1.25f}, {0.8f, 0.0f, 1.25f}, {-0.8f, 0.0f, -1.25f}, {0.8f, 0.0f, -1.25f}};

// Fills a square grid row by row, centred on the origin. For 10 vehicles side is 4 and half is 60,
// so index 9 falls in column 1, row 2, at x = -20, z = 20.
Vector3 GridPosition(int index, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float half = 0.5f * kSpacing * static_cast<float>(side - 1);
    return {kSpacing * static_cast<float>(index % side) - half, 0.65f,
            kSpacing * static_cast<float>(index / side) - half};
}

// Two cells wider than the grid's side, which leaves 1.5 cells (60 m) between the outermost
// vehicles and the edge: 10 vehicles reach 60 m from the centre on ground 240 m wide.
float GroundSize(int count) { return kSpacing * (std::ceil(std::sqrt(static_cast<float>(count))) + 2.0f); }

void BM_WheelModel(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    PhysicsWorld& world = engine.AddSubsystem<PhysicsWorld>();
    GameObject& ground = engine.CreateObject("Ground");
    // The ground box is 1 m thick, so lowering its centre by half of that puts its top at y = 0.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().size = {GroundSize(count), 1.0f, GroundSize(count)};
    for (int i = 0; i < count; ++i) {
        GameObject& object = engine.CreateObject("Vehicle" + std::to_string(i));
        object.transform().SetPosition(GridPosition(i, count));
        auto& box = object.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.6f, 4.0f};
        // Raised by half its height, so the box's underside lies at the object's origin, level
        // with the wheel mounts.
        box.center = {0.0f, 0.3f, 0.0f};
        auto& body = object.AddComponent<Rigidbody>();
        body.mass = kMass;
        body.drag = 0.05f;
        // Keeps the mass at mount height instead of at the middle of the box, 0.3 m higher.
        body.SetCenterOfMass({0.0f, 0.0f, 0.0f});
        for (int w = 0; w < 4; ++w) {
            GameObject& wheelObject = engine.CreateObject("Wheel", &object.transform());
            wheelObject.transform().SetLocalPosition(kMounts[w]);
            auto& wheel = wheelObject.AddComponent<WheelCollider>();
            if (w >= 2) wheel.motorTorque = kMotorTorque;
            if (w < 2) wheel.steerAngle = kSteer;
        }
    }
    // One simulated second, untimed, lets the bodies drop onto their wheels and pick up speed.
    // Stepping the world directly keeps the rest of an engine frame out of the timing.
    for (int i = 0; i < kSettleSteps; ++i) world.OnPhysicsStep(kStep);
    for (auto _ : state) world.OnPhysicsStep(kStep);
    // Shows that the bodies were driving (and neither asleep nor thrown about) while timed.
    double speed = 0.0;
    double height = 0.0;
    // The ground has a collider but no Rigidbody, so this finds just the vehicles and dividing by
    // count gives true means.
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
        speed += glm::length(body->velocity());
        height += body->position().y;
    }
    state.counters["mean_speed"] = speed / count;
    state.counters["mean_height"] = height / count;
    state.counters["vehicles"] = static_cast<double>(count);
    // The inverted rate is seconds per vehicle per step: 100 vehicles stepped in 2 ms give 20 µs.
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same vehicles on Bullet's own btRaycastVehicle, in a bare Bullet world.
void BM_RaycastVehicle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Vector3> positions;
    for (int i = 0; i < count; ++i) positions.push_back(GridPosition(i, count));
    RaycastVehicleSetup setup;
    setup.mass = kMass;
    setup.motorTorque = kMotorTorque;
    setup.steerDegrees = kSteer;
    for (int w = 0; w < 4; ++w) setup.mounts[w] = kMounts[w];
    // Same grid, ground size, mass, torque and steering as the wheel model, so the two per_vehicle
    // figures can be compared.
    RaycastVehicleFleet fleet(positions, GroundSize(count), setup);
    for (int i = 0; i < kSettleSteps; ++i) fleet.Step(kStep);
    for (auto _ : state) fleet.Step(kStep);
    state.counters["mean_speed"] = fleet.MeanSpeed();
    state.counters["mean_height"] = fleet.MeanHeight();
    state.counters["vehicles"] = static_cast<double>(count);
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_WheelModel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastVehicle)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
