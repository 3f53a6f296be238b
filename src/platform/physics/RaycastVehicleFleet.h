// The yardstick of the wheel model's cost: four-wheel bodies on Bullet's own btRaycastVehicle in a bare Bullet
// world of their own, set up like the benchmark's wheel-model vehicles. For benchmarks only; the game never uses
// it. Its header names our types only, so Bullet stays inside the physics layer.
#pragma once

#include "platform/math/Types.h"

#include <memory>
#include <vector>

namespace engine {

struct RaycastVehicleSetup {
    float mass = 1500.0f;             // kg per vehicle
    float motorTorque = 150.0f;       // per rear wheel, N·m
    float steerDegrees = 10.0f;       // front wheels, positive right
    float spring = 35000.0f;          // N/m, as a WheelCollider's
    float damper = 4500.0f;           // N·s/m
    float suspensionDistance = 0.3f;  // m
    float wheelRadius = 0.5f;         // m
    Vector3 mounts[4] = {{-0.8f, 0.0f, 1.25f}, {0.8f, 0.0f, 1.25f}, {-0.8f, 0.0f, -1.25f}, {0.8f, 0.0f, -1.25f}};
};

class RaycastVehicleFleet {
public:
    // One vehicle at each of `positions` (world space, metres) on a flat square ground of `groundSize` metres
    // with its top at y = 0, driving under the setup's torque and steer.
    RaycastVehicleFleet(const std::vector<Vector3>& positions, float groundSize, const RaycastVehicleSetup& setup = {});
    ~RaycastVehicleFleet();
    RaycastVehicleFleet(const RaycastVehicleFleet&) = delete;
    RaycastVehicleFleet& operator=(const RaycastVehicleFleet&) = delete;

    // One Bullet step of `dt` seconds, no substeps.
    void Step(float dt);
    // Mean speed (m/s) and mean centre-of-mass height (m) of the vehicles: shows that they drove.
    float MeanSpeed() const;
    float MeanHeight() const;

private:
    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace engine
