// The on-screen fixed joystick: a round background that stays put and a handle that follows the finger.
// Horizontal and Vertical read in [-1, 1] after the dead zone, the axis options and the snapping.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };

template <>
struct EnumNames<AxisOptions> {
    static constexpr const char* names[] = {"Both", "Horizontal", "Vertical"};
};

class FixedJoystick final : public Behaviour,
                            public IPointerDownHandler,
                            public IDragHandler,
                            public IPointerUpHandler {
public:
    ENGINE_COMPONENT(FixedJoystick, Behaviour)
    static void Reflect(TypeBuilder<FixedJoystick>& type);

    // How far the handle travels, as a share of the background's radius.
    float handleRange = 1.0f;
    // Deflections up to this share of the radius read as zero.
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    // Snap each axis to -1, 0 or +1 (by 45-degree sectors when both axes are used).
    bool snapX = false;
    bool snapY = false;
    // The handle's rectangle, moved to show the deflection; optional.
    Ref<RectTransform> handle;

    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }

    // A deflection from keys or a gamepad stick (each axis in [-1, 1]), read through the same dead zone, axis
    // options and snapping as a finger's and shown by the handle. A finger on the stick wins: while one holds
    // it this is ignored. Callers set it every frame they drive the stick and (0, 0) once when they stop.
    void SetExternalDeflection(Vector2 deflection);
    bool isHeldByFinger() const { return fingerHeld_; }

    void OnPointerDown(const PointerEventData& data) override {
        fingerHeld_ = true;
        OnDrag(data);
    }
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    float Snap(float value, AxisOptions axis) const;
    Vector2 Shape(Vector2 deflection) const;
    Vector2 Radius() const;
    void MoveHandle(Vector2 radius);

    // Deflection, each axis in [-1, 1], length at most 1.
    Vector2 input_{0.0f, 0.0f};
    bool fingerHeld_ = false;
};

}  // namespace engine
