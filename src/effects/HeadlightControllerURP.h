// A vehicle's headlights: the lens meshes glow (material emission) and each lens gets one real spot light,
// made at the first frame, both switched together by the on-screen light control or the keyboard's L key.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace game {

class HeadlightControllerURP final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HeadlightControllerURP, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<HeadlightControllerURP>& type);

    // Name of the spot-light objects made under the lenses.
    static constexpr const char* kLightObjectName = "Auto_Headlight_Light";

    // The headlight lens meshes whose material glows.
    std::vector<engine::Ref<engine::Renderer>> headlightMeshes;
    // One spot light per lens, same index as its lens, made at the first frame; empty for an empty lens slot.
    std::vector<engine::Ref<engine::Light>> spotLights;
    // Emission intensity of the lenses when on (0..10) and when off (0..2); linear.
    float intensityOn = 2.0f;
    float intensityOff = 0.0f;
    // Emission colour of the lenses and colour of the spot lights (linear).
    engine::Color emissionColor = engine::kColorWhite;
    // Spot-light intensity, range (metres) and full cone angle (degrees).
    float lightIntensity = 10.0f;
    float lightRange = 25.0f;
    float spotAngle = 60.0f;
    bool isOn = false;

    void ToggleHeadlights();
    // The on-screen control's action.
    void OnToggleHeadlightButton() { ToggleHeadlights(); }
    // Sets every lens's own material to glow at `intensity` (converted to gamma space) and switches the
    // "_EMISSION" keyword on for an intensity above 0, off otherwise.
    void ApplyEmission(float intensity);
    // Switches every existing spot light on or off.
    void ToggleSpotlights(bool enable);
    // Makes one switched-off spot light under each lens, shining along the lens's forward axis.
    void SetupDynamicLights();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
