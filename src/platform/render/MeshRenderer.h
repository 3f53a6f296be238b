// Draws the mesh of the object's MeshFilter with the renderer's material.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Renderer {
public:
    ENGINE_COMPONENT(MeshRenderer, Renderer)
    static void Reflect(TypeBuilder<MeshRenderer>& type);

    // Whether the sun's light is blocked by this object for others (kept for backends that cast shadows).
    bool castShadows = true;

    // The MeshFilter on the same object, or nullptr.
    MeshFilter* meshFilter() const;
};

}  // namespace engine
