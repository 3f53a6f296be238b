// A horizontal slider (left is the minimum): pressing or dragging on it sets the value from the pointer's
// place along its rectangle; code sets it too (a progress bar). A change of value sends the new value.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    ENGINE_COMPONENT(Slider, Selectable)
    static void Reflect(TypeBuilder<Slider>& type);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Values are rounded to whole numbers (halves to even).
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    // The bar that shows the value (optional): its fillAmount follows normalizedValue.
    Ref<Image> fillImage;

    float value() const { return Clamped(value_); }
    // Clamps to [minValue, maxValue] (and rounds when wholeNumbers); sends onValueChanged when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

protected:
    void Awake() override { UpdateFill(); }

private:
    float Clamped(float value) const;
    void UpdateFill();
    void SetFromPointer(const PointerEventData& data);

    float value_ = 0.0f;
};

}  // namespace engine
