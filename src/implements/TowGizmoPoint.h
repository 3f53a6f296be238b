// A marker for level designers: a point of the tow rod (a hook, the carry point) drawn as a sphere in the
// scene inspector. It does nothing while the game runs.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace game {

class TowGizmoPoint final : public engine::Component {
public:
    ENGINE_COMPONENT(TowGizmoPoint, engine::Component)

    float gizmoSize = 0.3f;                                           // sphere radius, metres
    engine::Color gizmoColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};  // opaque yellow

    static void Reflect(engine::TypeBuilder<TowGizmoPoint>& type);
};

}  // namespace game
