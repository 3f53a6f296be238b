// Keeps a camera out of the world's solid geometry. The view from the point a camera looks after (its focus)
// to where the camera wants to stand is probed with a bundle of parallel rays, one down the middle and four a
// probe radius around it, so the near plane cannot slip past an edge; when any of them meets static geometry
// (the terrain, a wall, a fence, a tree) the camera is pulled in toward the focus to stand short of it.
// Bodies (the vehicle followed, a trailer, a cart) and the player's capsule never pull the camera in: it would
// sit in the driver's lap whenever a trailer rides behind. With nothing in the way the camera stands exactly
// where it wanted to.
#pragma once

#include "platform/math/Types.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class CameraCollision {
public:
    // Half the width of the probed bundle, metres: a little more than the widest near plane of our cameras.
    static constexpr float kProbeRadius = 0.35f;
    // Gap kept between the camera and what it was pulled in front of, metres, along the view.
    static constexpr float kSurfaceGap = 0.2f;
    // The camera is never pulled nearer the focus than this, metres.
    static constexpr float kMinimumDistance = 0.5f;

    // Where a camera that wants to stand at `desired` (world space) may stand, looking after `focus`.
    static engine::Vector3 PullIn(engine::PhysicsWorld& world, const engine::Vector3& focus,
                                  const engine::Vector3& desired);

private:
    // Distance along the ray from `origin` to the first static solid within `length`; `length` when none.
    static float FreeDistance(engine::PhysicsWorld& world, engine::Vector3 origin, const engine::Vector3& direction,
                              float length);
};

}  // namespace game
