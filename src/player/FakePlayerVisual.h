// The seated figure of the player: pins its own pose to a vehicle seat every frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class FakePlayerVisual final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FakePlayerVisual, engine::Behaviour)

    // The seat pose that the figure copies (world position and rotation).
    engine::Ref<engine::Transform> seatTransform;

    static void Reflect(engine::TypeBuilder<FakePlayerVisual>& type);

protected:
    void Update() override;
};

}  // namespace game
