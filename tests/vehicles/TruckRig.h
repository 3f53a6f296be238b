// A truck built in code on the real physics world: a 4000 kg body and a list of wheels (six unless asked)
// with meshes and a cab steering wheel, on flat "Ground" or in the air. One physics step per frame.
#pragma once

#include "WheeledRig.h"
#include "vehicles/truck/DynamicTruckController.h"

#include <string>

namespace game::testing {

struct TruckRig : WheeledRig {
    explicit TruckRig(int wheels = 6, bool withGround = true)
        : WheeledRig("Truck", {0.0f, withGround ? 0.55f : 50.0f, 0.0f}, withGround, 400.0f) {
        body->mass = 4000.0f;
        hull->size = {2.2f, 1.0f, 6.0f};
        hull->center = {0.0f, 0.9f, 0.0f};
        truck = &root->AddComponent<DynamicTruckController>();
        const float axles[3] = {2.4f, -0.6f, -2.0f};
        for (int i = 0; i < wheels; ++i) {
            const float x = i % 2 == 0 ? -1.0f : 1.0f;
            engine::Ref<engine::Transform> mesh;
            const std::string name = "Wheel" + std::to_string(i);
            truck->wheelColliders.emplace_back(WheeledRig::Wheel(name.c_str(), {x, 0.0f, axles[i / 2]}, mesh, 0.5f));
            truck->wheelMeshes.emplace_back(mesh);
        }
        truck->steeringWheel = &Part("CabSteeringWheel");
        DriveWithPlayerControls(*truck);
    }
    // First frame: the controller takes its body and sets up the wheels.
    void Start() { engine.Frame(kStep); }

    engine::WheelCollider& Wheel(size_t i) const { return *truck->wheelColliders[i]; }

    DynamicTruckController* truck = nullptr;
};

}  // namespace game::testing
