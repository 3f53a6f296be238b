// Footsteps by stride and surface.
#include "sound/FootstepSounds.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"

#include <cmath>

namespace game {
namespace {
constexpr float kWalkingSpeed = 0.5f;  // m/s: slower is shuffling on the spot, no steps
constexpr int kDirtLayer = 0;
constexpr int kGrassLayer = 1;
}  // namespace

void FootstepSounds::Awake() {
    auto& made = gameObject().AddComponent<engine::AudioSource>();
    made.playOnAwake = false;
    made.spatialBlend = 0.0f;
    made.volume = volume;
    source.Reset(&made);
    if (!terrain) terrain.Reset(engine().FindObjectOfType<engine::Terrain>());
}

// Distance is counted along the ground only while the mover stands on it, so a jump or a fall makes no steps
// and the first step comes a stride after setting off.
void FootstepSounds::Update() {
    const auto* mover = gameObject().GetComponent<engine::CharacterController>();
    if (!mover || !mover->enabled() || !mover->isGrounded()) return;
    const engine::Vector3 velocity = mover->velocity();
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    if (speed < kWalkingSpeed) {
        walked = 0.0f;
        return;
    }
    walked += speed * engine().time().deltaTime;
    if (walked < strideLength) return;
    walked -= strideLength;
    Step();
}

const engine::AudioClipPtr& FootstepSounds::SurfaceClip() const {
    const int layer = terrain ? terrain->DominantLayerAt(transform().position()) : kDirtLayer;
    if (layer == kDirtLayer) return dirtClip;
    if (layer == kGrassLayer) return grassClip;
    return asphaltClip;
}

// Left and right feet differ a little in pitch, so a walk is not one sample repeated.
void FootstepSounds::Step() {
    ++steps;
    if (!source) return;
    source->volume = volume;
    source->pitch = steps % 2 == 0 ? 0.96f : 1.04f;
    source->PlayOneShot(SurfaceClip(), 1.0f);
}

void FootstepSounds::Reflect(engine::TypeBuilder<FootstepSounds>& type) {
    using F = FootstepSounds;
    type.Field("dirtClip", &F::dirtClip)
        .Field("grassClip", &F::grassClip)
        .Field("asphaltClip", &F::asphaltClip)
        .Field("terrain", &F::terrain)
        .Field("strideLength", &F::strideLength)
        .Field("volume", &F::volume);
}

ENGINE_REGISTER_AS(FootstepSounds, "FootstepSounds")

}  // namespace game
