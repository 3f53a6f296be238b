// Sorting is in place and the vectors keep their capacity, so only a frame with more particles than any before
// it allocates.
#include "platform/render/ParticleBatch.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

// Turns the live particles of the registered systems into one vertex list for blended drawing.
// Each pass reads world position, size and colour from the systems, drops what is not in front of
// the camera, sorts by depth and then expands each particle into six vertices. Both vectors are
// refilled on each call, so earlier contents are lost.
void ParticleBatch::Build(const RenderSystem& render, const Vector3& cameraPosition, const Vector3& forward,
                          const Vector3& right, const Vector3& up) {
    sorted_.clear();
    for (const ParticleSystem* system : render.particleSystems()) {
        for (const Particle& particle : system->particles()) {
            const Vector3 position = system->WorldPosition(particle);
            const float depth = glm::dot(position - cameraPosition, forward);
            if (depth <= 0.0f) continue;
            sorted_.push_back({depth, position, system->CurrentSize(particle), system->CurrentColor(particle)});
        }
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const SortedParticle& a, const SortedParticle& b) { return a.depth > b.depth; });
    vertices_.clear();
    static constexpr float kCorners[kVerticesPerParticle][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (const SortedParticle& p : sorted_) {
        const float half = p.size * 0.5f;
        for (const auto& corner : kCorners) {
            // The corner signs scale the camera axes: with size 2, half is 1 and corner (-1, 1)
            // lies one metre left and one up.
            const Vector3 at = p.position + right * (corner[0] * half) + up * (corner[1] * half);
            vertices_.insert(vertices_.end(),
                             {at.x, at.y, at.z, corner[0], corner[1], p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
}

}  // namespace engine
