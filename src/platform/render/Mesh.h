// Triangle geometry in an object's own frame, ready for a backend to upload: positions, normals, uvs, indices.
#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Mesh {
    // Vertex positions in the object's frame, metres.
    std::vector<Vector3> positions;
    // Unit vertex normals, one per position.
    std::vector<Vector3> normals;
    // Texture coordinates, one per position (0..1 across a face or the terrain).
    std::vector<Vector2> uvs;
    // Three indices per triangle. Seen from outside, Cross(b - a, c - a) points out of the surface; in the
    // left-handed game space that is clockwise on screen.
    std::vector<std::uint32_t> indices;
    // Unique per built mesh: a backend keys its uploaded buffers by it.
    std::uint64_t id = NextId();

    static std::uint64_t NextId();
};

}  // namespace engine
