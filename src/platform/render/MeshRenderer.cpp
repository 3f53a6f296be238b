// Mesh renderers: a renderer whose geometry comes from the object's MeshFilter.
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER_AS(MeshRenderer, "MeshRenderer")

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) { type.Field("castShadows", &MeshRenderer::castShadows); }

MeshFilter* MeshRenderer::meshFilter() const { return gameObject().GetComponent<MeshFilter>(); }

}  // namespace engine
