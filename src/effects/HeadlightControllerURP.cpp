// Headlights start dark: the first frame makes the lights and forces the lenses to the off intensity.
#include "effects/HeadlightControllerURP.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/Material.h"

namespace game {

// Makes one spot light per lens at the start, then flips lens glow and lights together from the
// single flag isOn. Start has to build the lights before switching them, because ToggleSpotlights
// walks the list that SetupDynamicLights fills. The L key and the button method both end in
// ToggleHeadlights, which turns the flag into an emission intensity and a light state. The light
// settings are copied once, when the lights are made, while the emission settings are read again
// at each toggle.
void HeadlightControllerURP::Reflect(engine::TypeBuilder<HeadlightControllerURP>& type) {
    type.Field("headlightMeshes", &HeadlightControllerURP::headlightMeshes)
        .Field("spotLights", &HeadlightControllerURP::spotLights)
        .Field("intensityOn", &HeadlightControllerURP::intensityOn)
        .Field("intensityOff", &HeadlightControllerURP::intensityOff)
        .Field("emissionColor", &HeadlightControllerURP::emissionColor)
        .Field("lightIntensity", &HeadlightControllerURP::lightIntensity)
        .Field("lightRange", &HeadlightControllerURP::lightRange)
        .Field("spotAngle", &HeadlightControllerURP::spotAngle)
        .Field("isOn", &HeadlightControllerURP::isOn)
        .Method("ToggleHeadlights", &HeadlightControllerURP::ToggleHeadlights)
        .Method("OnToggleHeadlightButton", &HeadlightControllerURP::OnToggleHeadlightButton);
}

ENGINE_REGISTER_AS(HeadlightControllerURP, "HeadlightControllerURP")

void HeadlightControllerURP::Start() {
    SetupDynamicLights();
    ApplyEmission(intensityOff);
    ToggleSpotlights(false);
}

void HeadlightControllerURP::Update() {
    if (engine::Input::keyboardPresent() && engine::Input::GetKeyDown(engine::Key::L)) ToggleHeadlights();
}

void HeadlightControllerURP::SetupDynamicLights() {
    // Sized to the lenses first, so an empty lens slot leaves an empty Ref and an index means the
    // same lens in both lists.
    spotLights.assign(headlightMeshes.size(), engine::Ref<engine::Light>());
    for (size_t i = 0; i < headlightMeshes.size(); ++i) {
        engine::Renderer* lens = headlightMeshes[i].get();
        if (!lens) continue;
        engine::GameObject& holder = engine().CreateObject(kLightObjectName, &lens->transform());
        holder.transform().SetLocalPositionAndRotation(engine::kVector3Zero, engine::kQuaternionIdentity);
        auto& light = holder.AddComponent<engine::Light>();
        light.type = engine::LightType::Spot;
        light.range = lightRange;
        light.intensity = lightIntensity;
        light.spotAngle = spotAngle;
        light.color = emissionColor;
        light.SetEnabled(false);
        spotLights[i].Reset(&light);
    }
}

void HeadlightControllerURP::ApplyEmission(float intensity) {
    // Only the intensity is converted; the result then scales the colour as it stands, alpha
    // included.
    const float g = engine::color::LinearToGammaSpace(intensity);
    const engine::Color glow{emissionColor.r * g, emissionColor.g * g, emissionColor.b * g, emissionColor.a * g};
    for (const engine::Ref<engine::Renderer>& lens : headlightMeshes) {
        if (!lens) continue;
        engine::Material& material = lens->material();
        material.SetColor(engine::Material::kEmissionColor, glow);
        // The keyword follows the intensity passed in. The default intensityOff of 0 removes it,
        // while an off value of 0.5 would keep it on and leave a faint glow.
        if (intensity > 0.0f) {
            material.EnableKeyword(engine::Material::kEmissionKeyword);
        } else {
            material.DisableKeyword(engine::Material::kEmissionKeyword);
        }
    }
}

void HeadlightControllerURP::ToggleSpotlights(bool enable) {
    for (const engine::Ref<engine::Light>& light : spotLights) {
        if (light) light->SetEnabled(enable);
    }
}

void HeadlightControllerURP::ToggleHeadlights() {
    // Flipped first, because both calls below read the new state.
    isOn = !isOn;
    ApplyEmission(isOn ? intensityOn : intensityOff);
    ToggleSpotlights(isOn);
}

}  // namespace game
