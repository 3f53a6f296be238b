// Scene-wide light and atmosphere (sun, ambient, sky, fog), set per scene on one object. Without one, the
// defaults of RenderEnvironment apply.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderEnvironment.h"

namespace engine {

class RenderSettings final : public Behaviour {
public:
    ENGINE_COMPONENT(RenderSettings, Behaviour)
    static void Reflect(TypeBuilder<RenderSettings>& type);

    // Sun direction (the way its light travels, world space; need not be unit), colour and intensity; a live
    // directional light overrides these.
    Vector3 sunDirection = RenderEnvironment{}.sunDirection;
    Color sunColor = RenderEnvironment{}.sunColor;
    float sunIntensity = RenderEnvironment{}.sunIntensity;
    Color ambientColor = RenderEnvironment{}.ambientColor;
    Color skyColor = RenderEnvironment{}.skyColor;
    Color horizonColor = RenderEnvironment{}.horizonColor;
    bool fogEnabled = RenderEnvironment{}.fogEnabled;
    Color fogColor = RenderEnvironment{}.fogColor;
    // Exponential-squared fog density, 1/metres.
    float fogDensity = RenderEnvironment{}.fogDensity;

    RenderEnvironment ToEnvironment() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
