// The on-foot player's footsteps: one step sound per stride walked on the ground, chosen by the surface under
// the player (the terrain's dirt, grass or asphalt layer).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/render/Terrain.h"

namespace game {

class FootstepSounds final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FootstepSounds, engine::Behaviour)

    engine::AudioClipPtr dirtClip;
    engine::AudioClipPtr grassClip;
    engine::AudioClipPtr asphaltClip;  // also any layer past the first two
    // The ground whose layers name the surface; the scene's terrain when not set.
    engine::Ref<engine::Terrain> terrain;
    // Metres walked between two steps.
    float strideLength = 0.75f;
    // Loudness of a step (the player's own feet: heard at the listener, not placed in the world).
    float volume = 0.6f;

    // Steps taken since set-up (for the dump and tests).
    int stepCount() const { return steps; }

    static void Reflect(engine::TypeBuilder<FootstepSounds>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    const engine::AudioClipPtr& SurfaceClip() const;
    void Step();

    engine::Ref<engine::AudioSource> source;
    float walked = 0.0f;  // metres since the last step
    int steps = 0;
};

}  // namespace game
