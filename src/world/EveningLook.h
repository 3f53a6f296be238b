// The evening light of a scene: a low warm sun, a dim blue ambient, a dusk sky and darker fog, so that the
// vehicles' headlights carry the view. It sits beside the scene's RenderSettings and, when asked for (the
// scene's `evening` setting, or the program's --evening flag), replaces those values and the sun light's at
// the first frame. Without it the scene keeps its daytime look.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace game {

class EveningLook final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(EveningLook, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<EveningLook>& type);

    // Set by the program's --evening flag: every scene with this component starts in its evening look. Kept in
    // the engine's registry.
    static bool& requested(engine::Engine& engine);

    // The scene's own choice.
    bool evening = false;
    // The evening values: sun direction (the way its light travels), colours (linear) and fog density (1/m).
    engine::Vector3 sunDirection{-0.75f, -0.16f, 0.64f};
    engine::Color sunColor{1.0f, 0.5f, 0.26f, 1.0f};
    float sunIntensity = 0.22f;
    engine::Color ambientColor{0.045f, 0.055f, 0.1f, 1.0f};
    engine::Color skyColor{0.05f, 0.07f, 0.18f, 1.0f};
    engine::Color horizonColor{0.55f, 0.3f, 0.22f, 1.0f};
    engine::Color fogColor{0.07f, 0.07f, 0.12f, 1.0f};
    float fogDensity = 0.006f;

    bool isEvening() const { return evening || requested(engine()); }
    // Writes the evening values into the RenderSettings on this object and every directional light of the scene.
    void Apply();

protected:
    void Start() override;
};

}  // namespace game
