// Lights register with the render system while live.
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER_AS(Light, "Light")

void Light::Reflect(TypeBuilder<Light>& type) {
    // "type" names the component in scene files, so the light's kind is written "lightType".
    type.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

void Light::OnEnable() {
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
}

void Light::OnDisable() {
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
