// The on-screen steering wheel: the player turns it by dragging around its centre; released, it returns to
// centre at a fixed speed. It writes the global steering through MobileInput::SetSteering only.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace game {

class SteeringWheelController final : public engine::Behaviour,
                                      public engine::IBeginDragHandler,
                                      public engine::IDragHandler,
                                      public engine::IEndDragHandler {
public:
    ENGINE_COMPONENT(SteeringWheelController, engine::Behaviour)

    // Largest wheel turn either way, degrees; a full turn means steering ±1. Must be > 0.
    float maxRotation = 180.0f;
    // Self-centring speed once released, degrees per second.
    float returnSpeed = 200.0f;

    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData& data) override;

    // Present wheel turn, degrees; positive = clockwise on screen = steering right.
    float currentRotation() const { return currentRotation_; }
    bool dragging() const { return dragging_; }

    static void Reflect(engine::TypeBuilder<SteeringWheelController>& type);

protected:
    void Start() override;
    void Update() override;

private:
    // Angle of the pointer around the wheel's centre on screen, degrees in [-180, 180], counter-clockwise positive.
    float GetAngle(engine::Vector2 screenPosition) const;
    void ApplyRotation();

    engine::Ref<engine::RectTransform> wheelRect_;
    float currentRotation_ = 0.0f;
    float lastAngle_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace game
