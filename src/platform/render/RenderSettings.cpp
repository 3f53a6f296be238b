// Per-scene light and atmosphere settings.
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/math/Vectors.h"
#include "platform/render/RenderSystem.h"

namespace engine {

// Exposes the scene's light and atmosphere fields to reflection, converts them to a
// RenderEnvironment, and enters or removes the component in the RenderSystem as it is enabled or
// disabled.
ENGINE_REGISTER_AS(RenderSettings, "RenderSettings")

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& type) {
    type.Field("sunDirection", &RenderSettings::sunDirection)
        .Field("sunColor", &RenderSettings::sunColor)
        .Field("sunIntensity", &RenderSettings::sunIntensity)
        .Field("ambientColor", &RenderSettings::ambientColor)
        .Field("skyColor", &RenderSettings::skyColor)
        .Field("horizonColor", &RenderSettings::horizonColor)
        .Field("fogEnabled", &RenderSettings::fogEnabled)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity);
}

RenderEnvironment RenderSettings::ToEnvironment() const {
    RenderEnvironment environment;
    const Vector3 direction = math::Normalized(sunDirection);
    // Scaling to unit length lets a scene give any length: (0, -2, 0) becomes (0, -1, 0). If the
    // result is the zero vector, the default direction is used, so the environment does not carry
    // a sun without a direction.
    environment.sunDirection = direction == kVector3Zero ? RenderEnvironment{}.sunDirection : direction;
    environment.sunColor = sunColor;
    environment.sunIntensity = sunIntensity;
    environment.ambientColor = ambientColor;
    environment.skyColor = skyColor;
    environment.horizonColor = horizonColor;
    environment.fogEnabled = fogEnabled;
    environment.fogColor = fogColor;
    environment.fogDensity = fogDensity;
    return environment;
}

void RenderSettings::OnEnable() {
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
}

void RenderSettings::OnDisable() {
    // The RenderSystem holds plain pointers, so this entry must go when the component stops being
    // live; an engine without that system is simply passed over.
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
