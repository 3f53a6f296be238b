// A light source: directional (the sun; its forward axis is the light's direction), spot (a cone along the
// forward axis from the object's position) or point. Switched with the behaviour's enabled flag.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace engine {

enum class LightType { Spot, Directional, Point };
template <>
struct EnumNames<LightType> {
    static constexpr const char* names[] = {"Spot", "Directional", "Point"};
};

class Light final : public Behaviour {
public:
    ENGINE_COMPONENT(Light, Behaviour)
    static void Reflect(TypeBuilder<Light>& type);

    LightType type = LightType::Point;
    // Linear colour.
    Color color = kColorWhite;
    // Brightness multiplier of the colour.
    float intensity = 1.0f;
    // Distance at which spot and point lights fade to nothing, metres.
    float range = 10.0f;
    // Full cone angle of a spot light, degrees.
    float spotAngle = 30.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
