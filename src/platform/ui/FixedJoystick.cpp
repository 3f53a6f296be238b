// The fixed joystick: deflection from the finger's place on the background, dead zone, axis options, snapping.
#include "platform/ui/FixedJoystick.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FixedJoystick::Reflect(TypeBuilder<FixedJoystick>& type) {
    type.Field("handleRange", &FixedJoystick::handleRange)
        .Field("deadZone", &FixedJoystick::deadZone)
        .Field("axisOptions", &FixedJoystick::axisOptions)
        .Field("snapX", &FixedJoystick::snapX)
        .Field("snapY", &FixedJoystick::snapY)
        .Field("handle", &FixedJoystick::handle);
}
ENGINE_REGISTER_AS(FixedJoystick, "FixedJoystick")

float FixedJoystick::Horizontal() const { return snapX ? Snap(input_.x, AxisOptions::Horizontal) : input_.x; }

float FixedJoystick::Vertical() const { return snapY ? Snap(input_.y, AxisOptions::Vertical) : input_.y; }

void FixedJoystick::OnDrag(const PointerEventData& data) {
    const RectTransform* background = gameObject().GetComponent<RectTransform>();
    Vector2 local{0.0f, 0.0f};
    if (!background || !background->ScreenPointToLocal(data.position, local)) return;
    const Rect box = background->rect();
    const Vector2 radius = box.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;

    input_ = Shape((local - box.center()) / radius);
    MoveHandle(radius);
}

Vector2 FixedJoystick::Shape(Vector2 deflection) const {
    if (axisOptions == AxisOptions::Horizontal) deflection.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) deflection.x = 0.0f;
    const float magnitude = glm::length(deflection);
    if (!(magnitude > deadZone)) return {0.0f, 0.0f};  // NaN reads as no deflection too
    return magnitude > 1.0f ? deflection / magnitude : deflection;
}

Vector2 FixedJoystick::Radius() const {
    const RectTransform* background = gameObject().GetComponent<RectTransform>();
    return background ? background->rect().size() * 0.5f : Vector2{0.0f, 0.0f};
}

void FixedJoystick::SetExternalDeflection(Vector2 deflection) {
    if (fingerHeld_) return;
    input_ = Shape(deflection);
    MoveHandle(Radius());
}

void FixedJoystick::OnPointerUp(const PointerEventData& /*data*/) {
    fingerHeld_ = false;
    input_ = {0.0f, 0.0f};
    MoveHandle({0.0f, 0.0f});
}

void FixedJoystick::OnDisable() {
    fingerHeld_ = false;
    input_ = {0.0f, 0.0f};
    MoveHandle({0.0f, 0.0f});
}

void FixedJoystick::MoveHandle(Vector2 radius) {
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = input_ * radius * handleRange;
}

// With both axes in use, the deflection's angle from straight up picks the sector: within 22.5 degrees of
// vertical there is no horizontal part, within 22.5 degrees of horizontal no vertical part; diagonals keep
// both. With a single axis the sign alone decides.
float FixedJoystick::Snap(float value, AxisOptions axis) const {
    if (value == 0.0f) return 0.0f;
    const float sign = value > 0 ? 1.0f : -1.0f;
    if (axisOptions != AxisOptions::Both) return sign;
    const float angle = glm::degrees(std::acos(std::clamp(input_.y / glm::length(input_), -1.0f, 1.0f)));
    if (axis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
}

}  // namespace engine
