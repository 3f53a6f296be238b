// What draws an object: the base of mesh renderers. Holds the shared material and, once asked for, the
// renderer's own copy of it, so that changing one renderer's look leaves the others that share it alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
public:
    ENGINE_COMPONENT(Renderer, Behaviour)
    static void Reflect(TypeBuilder<Renderer>& type);

    // The material drawn with; after material() has been called, that renderer's own copy. May be empty
    // (drawn with a plain white default).
    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    // Replaces the material (shared with whoever else holds it); the renderer's own copy, if any, is dropped.
    void SetSharedMaterial(MaterialPtr material);
    // The renderer's own material: the first call copies the shared material (named "<name> (Instance)") and
    // uses the copy from then on; later calls return the same copy. Without a material, a new white one.
    Material& material();
    // True once material() has made this renderer's own copy.
    bool hasOwnMaterial() const { return ownsMaterial_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr sharedMaterial_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
