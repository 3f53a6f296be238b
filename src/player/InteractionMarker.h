// A marker a player cannot miss at the spot where something can be done (a vehicle's door, a trailer's hitch): a
// glowing ring on the ground and an arrow above it that bobs and turns. Whoever owns the marker places it and
// shows or hides it; this only moves the arrow.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class InteractionMarker final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(InteractionMarker, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<InteractionMarker>& type);

    engine::Ref<engine::Transform> arrow;  // the part that bobs and turns
    float arrowHeight = 1.9f;              // its middle height above the marker's origin, metres
    float bobAmplitude = 0.15f;            // metres up and down
    float bobFrequency = 1.2f;             // bobs per second
    float spinSpeed = 120.0f;              // degrees per second about the vertical
    // Closer than this (metres, from the viewer to the marker's origin) the arrow hides and the ring stays: a
    // player standing at the spot would otherwise have the arrow in front of the eyes.
    float arrowHideDistance = 2.5f;

    // Shows the arrow or not for a viewer this far away, metres.
    void SetViewerDistance(float metres);

protected:
    void Update() override;

private:
    float phase_ = 0.0f;  // seconds since the marker was first shown
};

}  // namespace game
