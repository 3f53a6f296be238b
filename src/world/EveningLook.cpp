// The sun light wins over the render settings' sun when drawing, so both are set.
#include "world/EveningLook.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Rotations.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace game {

namespace {
// The registry's entry for the --evening flag.
struct EveningRequest {
    bool requested = false;
};
}  // namespace

// Returns a reference into the engine's registry, so a write through it is seen by each
// EveningLook that uses the same engine. It reads false until something sets it.
bool& EveningLook::requested(engine::Engine& engine) { return engine.registry().Get<EveningRequest>().requested; }

void EveningLook::Reflect(engine::TypeBuilder<EveningLook>& type) {
    type.Field("evening", &EveningLook::evening)
        .Field("sunDirection", &EveningLook::sunDirection)
        .Field("sunColor", &EveningLook::sunColor)
        .Field("sunIntensity", &EveningLook::sunIntensity)
        .Field("ambientColor", &EveningLook::ambientColor)
        .Field("skyColor", &EveningLook::skyColor)
        .Field("horizonColor", &EveningLook::horizonColor)
        .Field("fogColor", &EveningLook::fogColor)
        .Field("fogDensity", &EveningLook::fogDensity)
        .Method("Apply", &EveningLook::Apply);
}

ENGINE_REGISTER_AS(EveningLook, "EveningLook")

void EveningLook::Start() {
    // Without either request nothing is written, so the scene keeps its own light values.
    if (isEvening()) Apply();
}

// The old values are not kept, so there is no way back to daytime from here. Calling it by its
// reflected name skips the isEvening() test.
void EveningLook::Apply() {
    // An object without RenderSettings skips this block, but the lights below are still changed.
    if (auto* settings = gameObject().GetComponent<engine::RenderSettings>()) {
        settings->sunDirection = sunDirection;
        settings->sunColor = sunColor;
        settings->sunIntensity = sunIntensity;
        settings->ambientColor = ambientColor;
        settings->skyColor = skyColor;
        settings->horizonColor = horizonColor;
        settings->fogColor = fogColor;
        settings->fogDensity = fogDensity;
    }
    for (engine::Light* light : engine().FindObjectsOfType<engine::Light>(true)) {
        if (light->type != engine::LightType::Directional) continue;
        // Aims the light's forward axis along the direction its rays travel, matching the vector
        // given to the settings.
        light->transform().SetRotation(engine::math::LookRotation(sunDirection));
        light->color = sunColor;
        light->intensity = sunIntensity;
    }
}

}  // namespace game
