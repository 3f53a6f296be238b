// The slider: clamping, rounding and setting the value from the pointer.
#include "platform/ui/Slider.h"

#include "platform/math/MathUtil.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a pointer position into a value and keeps the fill bar and listeners in step. Press and
// drag both run through SetFromPointer and SetNormalizedValue to SetValue, which stores the value,
// updates the bar and only then notifies, so a listener finds both already current. The limits can
// be changed directly, so value() clamps again on each read.
void Slider::Reflect(TypeBuilder<Slider>& type) {
    type.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fillImage", &Slider::fillImage)
        .Method("SetValue", &Slider::SetValue);
}
ENGINE_REGISTER_AS(Slider, "Slider")

float Slider::Clamped(float value) const {
    if (!std::isfinite(value)) value = minValue;
    // std::clamp requires low <= high, so limits given in reverse are put in order first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    return wholeNumbers ? math::RoundHalfEven(value) : value;
}

void Slider::SetValue(float value) {
    const float next = Clamped(value);
    // Compares with the value readers already see: with limits 0 to 1 and 5 stored, setting 1
    // stores 1 but sends no event.
    if (next == Clamped(value_)) {
        value_ = next;
        return;
    }
    value_ = next;
    UpdateFill();
    onValueChanged.Invoke(next);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamped(value);
    UpdateFill();
}

void Slider::UpdateFill() {
    if (fillImage) fillImage->fillAmount = normalizedValue();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!IsInteractable()) return;
    const RectTransform* rect = rectTransform();
    Vector2 local{0.0f, 0.0f};
    if (!rect || !rect->ScreenPointToLocal(data.position, local)) return;
    const Rect box = rect->rect();
    if (box.width <= 0) return;
    // box.x is negative when the pivot is inside: width 200 and pivot 0.5 give -100, so local.x 50
    // becomes 150 / 200 = 0.75. A drag past either end is clamped to 0 or 1.
    SetNormalizedValue((local.x - box.x) / box.width);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data); }

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data); }

}  // namespace engine
