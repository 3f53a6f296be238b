// A needle speedometer that works from any rigid body: the needle swings toward the shown speed along the
// shorter way round, and the read-out shows whole km/h with at least three digits.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class SpeedometerController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SpeedometerController, engine::Behaviour)

    engine::Ref<engine::RectTransform> needle;  // the needle to rotate
    engine::Ref<engine::Text> speedometerText;  // digital read-out (optional)
    float maxSpeed = 200.0f;                    // speed at full deflection, km/h
    float minNeedleAngle = 40.0f;               // needle angle at 0 km/h, degrees
    float maxNeedleAngle = -220.0f;             // needle angle at maxSpeed, degrees

    // Chooses the vehicle to show; until then the speedometer does nothing.
    void SetTarget(engine::Rigidbody* body) { vehicleRigidbody_.Reset(body); }
    // Speed 0, needle at minNeedleAngle, read-out "000 km/h".
    void ResetNeedle();
    // Last shown speed, km/h, capped at maxSpeed.
    float currentSpeed() const { return currentSpeed_; }

    static void Reflect(engine::TypeBuilder<SpeedometerController>& type);

protected:
    void Update() override;

private:
    float currentSpeed_ = 0.0f;
    engine::Ref<engine::Rigidbody> vehicleRigidbody_;
};

}  // namespace game
