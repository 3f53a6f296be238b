// Drag turn and self-centring of the on-screen steering wheel.
#include "driving/SteeringWheelController.h"

#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

#include <cmath>

namespace game {

namespace math = engine::math;

void SteeringWheelController::Start() { wheelRect_.Reset(gameObject().GetComponent<engine::RectTransform>()); }

float SteeringWheelController::GetAngle(engine::Vector2 screenPosition) const {
    // The driving canvas is a screen overlay: the rectangle's position is its centre on the screen already.
    const engine::Vector2 centre = wheelRect_ ? wheelRect_->position() : engine::Vector2{0.0f, 0.0f};
    const engine::Vector2 d = screenPosition - centre;
    return std::atan2(d.y, d.x) * math::kRad2Deg;
}

void SteeringWheelController::OnBeginDrag(const engine::PointerEventData& data) {
    dragging_ = true;
    lastAngle_ = GetAngle(data.position);
}

void SteeringWheelController::OnDrag(const engine::PointerEventData& data) {
    const float angle = GetAngle(data.position);
    // Shortest signed step from the last angle, in (-180, 180], so crossing the ±180 line does not jump.
    float delta = math::Repeat(angle - lastAngle_, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // Clockwise pointer motion is a negative angle step and turns the wheel right; the turn beyond the stop
    // is dropped, so dragging back turns the wheel back at once.
    currentRotation_ = math::Clamp(currentRotation_ - delta, -maxRotation, maxRotation);
    ApplyRotation();
    MobileInput::SetSteering(currentRotation_ / maxRotation);
    lastAngle_ = angle;
}

void SteeringWheelController::OnEndDrag(const engine::PointerEventData&) { dragging_ = false; }

void SteeringWheelController::Update() {
    if (dragging_) return;
    if (std::abs(currentRotation_) > 0.1f) {
        currentRotation_ = math::MoveTowards(currentRotation_, 0.0f, returnSpeed * engine().time().deltaTime);
        ApplyRotation();
        MobileInput::SetSteering(currentRotation_ / maxRotation);
        return;
    }
    // Centred: an idle wheel writes 0 every frame, so while it is shown it overrides the steering buttons.
    // The rectangle keeps its last rotation, within 0.1 degrees of upright.
    currentRotation_ = 0.0f;
    MobileInput::SetSteering(0.0f);
}

void SteeringWheelController::ApplyRotation() {
    // Clockwise on screen for a positive turn (a positive z angle is counter-clockwise).
    if (wheelRect_) wheelRect_->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, -currentRotation_));
}

void SteeringWheelController::Reflect(engine::TypeBuilder<SteeringWheelController>& type) {
    type.Field("maxRotation", &SteeringWheelController::maxRotation)
        .Field("returnSpeed", &SteeringWheelController::returnSpeed);
}

ENGINE_REGISTER_AS(SteeringWheelController, "SteeringWheelController")

}  // namespace game
