// The seated figure that follows a vehicle seat.
#include "player/FakePlayerVisual.h"

namespace game {

void FakePlayerVisual::Update() {
    if (!seatTransform) return;
    transform().SetPositionAndRotation(seatTransform->position(), seatTransform->rotation());
}

void FakePlayerVisual::Reflect(engine::TypeBuilder<FakePlayerVisual>& type) {
    type.Field("seatTransform", &FakePlayerVisual::seatTransform);
}

ENGINE_REGISTER_AS(FakePlayerVisual, "FakePlayerVisual")

}  // namespace game
