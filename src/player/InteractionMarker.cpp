// The marker's arrow: a bob and a turn, in game time.
#include "player/InteractionMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Rotations.h"

#include <cmath>
#include <numbers>

namespace game {

// The phase advances only while an arrow is assigned, and it keeps running while the arrow is
// hidden, because nothing here tests whether the arrow is active.
void InteractionMarker::Update() {
    if (!arrow) return;
    phase_ += engine().time().deltaTime;
    // With the defaults a bob lasts 1 / 1.2, about 0.83 s, and the arrow moves between 1.75 m and
    // 2.05 m.
    const float bob = bobAmplitude * std::sin(phase_ * bobFrequency * 2.0f * std::numbers::pi_v<float>);
    arrow->SetLocalPosition({0.0f, arrowHeight + bob, 0.0f});
    // The angle is wrapped to one turn: 4 s at 120 degrees per second gives 480, applied as 120.
    arrow->SetLocalRotation(engine::math::Euler(0.0f, std::fmod(phase_ * spinSpeed, 360.0f), 0.0f));
}

void InteractionMarker::SetViewerDistance(float metres) {
    if (!arrow) return;
    // A viewer at exactly the hide distance still sees the arrow.
    const bool shown = metres >= arrowHideDistance;
    if (arrow->gameObject().activeSelf() != shown) arrow->gameObject().SetActive(shown);
}

void InteractionMarker::Reflect(engine::TypeBuilder<InteractionMarker>& type) {
    type.Field("arrow", &InteractionMarker::arrow)
        .Field("arrowHeight", &InteractionMarker::arrowHeight)
        .Field("bobAmplitude", &InteractionMarker::bobAmplitude)
        .Field("bobFrequency", &InteractionMarker::bobFrequency)
        .Field("spinSpeed", &InteractionMarker::spinSpeed)
        .Field("arrowHideDistance", &InteractionMarker::arrowHideDistance);
}

ENGINE_REGISTER_AS(InteractionMarker, "InteractionMarker")

}  // namespace game
