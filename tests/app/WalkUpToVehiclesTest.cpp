// Walking and running up to each parked vehicle of the village, from every side and along its flanks, at uneven
// frame times: the on-foot eye stays outside everything the vehicle draws, so no frame shows a fender, a cab
// or a bonnet from the inside. The player's capsule meets the vehicle's colliders before the near plane meets
// its parts.
#include "GameRig.h"

#include "platform/math/Rotations.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace village {
namespace {

// How far the corners of the camera's near plane reach from the eye, metres.
float NearPlaneReach(const engine::Camera& camera, float aspect) {
    const float t = std::tan(glm::radians(camera.fieldOfView * 0.5f));
    return camera.nearClipPlane * std::sqrt(1.0f + t * t * (1.0f + aspect * aspect));
}

// Distance from a world point to a drawn box or cylinder, 0 inside it. Parts are unscaled, so the mesh's frame
// measures metres.
float DistanceToMesh(const engine::MeshFilter& mesh, const engine::Vector3& worldPoint) {
    const engine::Vector3 p = mesh.transform().InverseTransformPoint(worldPoint) - mesh.center;
    const engine::Vector3 half = mesh.size * 0.5f;
    if (mesh.primitive == engine::PrimitiveType::Cylinder) {
        const float radial = std::max(std::hypot(p.x, p.z) - half.x, 0.0f);
        const float axial = std::max(std::abs(p.y) - half.y, 0.0f);
        return std::hypot(radial, axial);
    }
    return glm::length(glm::max(glm::abs(p) - half, engine::Vector3{0.0f}));
}

struct Approach {
    std::string name;
    engine::Vector3 start;  // vehicle frame, metres
    engine::Vector3 walk;   // vehicle frame, unit
};

// Straight at the vehicle from eight sides, and along both flanks in both directions 1.2 m out from the centre
// line, where the wheels and fenders stand proud of the body.
std::vector<Approach> Approaches(float length) {
    std::vector<Approach> approaches;
    for (int side = 0; side < 8; ++side) {
        const float angle = glm::radians(45.0f * static_cast<float>(side));
        const engine::Vector3 from{std::sin(angle), 0.0f, std::cos(angle)};
        const engine::Vector3 start{from.x * 3.5f, 0.0f, from.z * (length * 0.5f + 2.5f)};
        approaches.push_back({"from " + std::to_string(45 * side) + " degrees", start, -glm::normalize(start)});
    }
    for (float x : {-1.2f, 1.2f}) {
        for (float direction : {-1.0f, 1.0f}) {
            approaches.push_back(
                {std::string(x < 0 ? "left" : "right") + " flank, " + (direction > 0 ? "forward" : "backward"),
                 {x, 0.0f, -direction * (length * 0.5f + 2.0f)},
                 {0.0f, 0.0f, direction}});
        }
    }
    return approaches;
}

struct Vehicle {
    const char* path;
    float length;  // metres, nose to tail
};

TEST(WalkUpToVehiclesTest, TheOnFootEyeStaysOutsideWhatEachVehicleDraws) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    engine::GameObject& player = game.Object("Player");
    auto* mover = player.GetComponent<engine::CharacterController>();
    const engine::Camera* eye = game.Object("Player/PlayerCamera").GetComponent<engine::Camera>();
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(eye, nullptr);
    const float reach = NearPlaneReach(*eye, 1280.0f / 720.0f);

    const Vehicle vehicles[] = {
        {"Tractor", 4.2f}, {"Tractor (Heavy)", 4.2f}, {"FieldTractor", 3.4f}, {"Car", 4.3f}, {"Truck", 7.6f},
    };
    for (const Vehicle& vehicle : vehicles) {
        const engine::Transform& body = game.Object(vehicle.path).transform();
        std::vector<const engine::MeshFilter*> parts;
        for (engine::MeshFilter* mesh : body.gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
            const auto* renderer = mesh->gameObject().GetComponent<engine::MeshRenderer>();
            if (renderer && renderer->enabled()) parts.push_back(mesh);
        }
        ASSERT_FALSE(parts.empty()) << vehicle.path;
        for (const Approach& approach : Approaches(vehicle.length)) {
            SCOPED_TRACE(std::string(vehicle.path) + ", " + approach.name);
            const engine::Vector3 start = body.TransformPoint(approach.start);
            mover->SetEnabled(false);
            player.transform().SetPosition({start.x, body.position().y + 0.3f, start.z});
            mover->SetEnabled(true);
            engine::Vector3 walk = body.TransformDirection(approach.walk);
            walk = glm::normalize(engine::Vector3{walk.x, 0.0f, walk.z});
            float closest = 1e9f;
            std::string closestPart;
            const double until = game.engine.time().time + 2.5;
            while (game.engine.time().time < until) {
                const float dt = kUnevenFrames[game.frames % 3];
                mover->Move(walk * 7.0f * dt);  // running pace
                game.Frame();
                const engine::Vector3 at = eye->transform().position();
                for (const engine::MeshFilter* part : parts) {
                    const float d = DistanceToMesh(*part, at);
                    if (d < closest) {
                        closest = d;
                        closestPart = part->gameObject().Path();
                    }
                }
            }
            // The walk reached the vehicle: the eye ended up near it, not lost somewhere else.
            EXPECT_LT(closest, 1.2f) << closestPart;
            EXPECT_GT(closest, reach) << "the eye came within " << closest << " m of " << closestPart
                                      << " (the near plane reaches " << reach << " m)";
        }
    }
}

}  // namespace
}  // namespace village
