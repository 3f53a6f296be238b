// Shared materials and per-renderer copies.
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace engine {

// Gives a renderer a material it can share with others until material() first asks for a private
// copy, and keeps the RenderSystem's list in step with enabling and disabling.
ENGINE_REGISTER_AS(Renderer, "Renderer")

void Renderer::Reflect(TypeBuilder<Renderer>& type) { type.Field("sharedMaterial", &Renderer::sharedMaterial_); }

void Renderer::SetSharedMaterial(MaterialPtr material) {
    sharedMaterial_ = std::move(material);
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    // The flag, not the pointer, decides whether to clone, so repeated calls do not copy again;
    // SetSharedMaterial clears it, and the next call clones the new material.
    if (!ownsMaterial_) {
        sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone(sharedMaterial_->name + " (Instance)")
                                          : std::make_shared<Material>("Default-Material (Instance)");
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

void Renderer::OnEnable() {
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
}

void Renderer::OnDisable() {
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
