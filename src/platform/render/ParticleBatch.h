// The particles of a frame as the backends draw them: every live particle in front of the camera, sorted far to
// near (so that soft, blended discs lay over each other correctly), each as a camera-facing quad of two
// triangles. Built on the CPU, with or without a screen; the storage is kept between frames, so a steady scene
// rebuilds it without allocating.
#pragma once

#include "platform/math/Types.h"

#include <vector>

namespace engine {

class RenderSystem;

class ParticleBatch {
public:
    // Per vertex: world position (3 floats, metres), quad corner (2, -1..1), linear colour with alpha (4).
    static constexpr int kFloatsPerVertex = 9;
    static constexpr int kVerticesPerParticle = 6;

    // Rebuilds from every live particle system of `render`, seen from a camera at `cameraPosition` (world space)
    // with the given unit axes. Particles behind the camera are left out.
    void Build(const RenderSystem& render, const Vector3& cameraPosition, const Vector3& forward, const Vector3& right,
               const Vector3& up);

    const std::vector<float>& vertices() const { return vertices_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()) / kFloatsPerVertex; }
    int particleCount() const { return static_cast<int>(sorted_.size()); }

private:
    struct SortedParticle {
        float depth;  // metres along the camera's forward axis
        Vector3 position;
        float size;
        Color color;
    };
    std::vector<SortedParticle> sorted_;
    std::vector<float> vertices_;
};

}  // namespace engine
