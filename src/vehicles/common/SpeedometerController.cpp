// The stand-alone needle speedometer.
#include "vehicles/common/SpeedometerController.h"

#include "driving/DisplayText.h"
#include "driving/Gauge.h"
#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

namespace math = engine::math;

// Puts the needle at its zero angle at once, without the easing Update uses, and works without a
// target. Once a body is set, the next Update replaces these values with ones from its velocity.
void SpeedometerController::ResetNeedle() {
    currentSpeed_ = 0.0f;
    if (needle) needle->transform().SetLocalEulerAngles({0.0f, 0.0f, minNeedleAngle});
    if (speedometerText) speedometerText->text = "000 km/h";
}

void SpeedometerController::Update() {
    if (!vehicleRigidbody_) return;
    // The cap applies to needle and read-out alike: with maxSpeed 200, a body at 70 m/s (252 km/h)
    // shows 200.
    currentSpeed_ = std::min(glm::length(vehicleRigidbody_->velocity()) * kKmhPerMetrePerSecond, maxSpeed);
    // With the default angles, 100 km/h of 200 gives 40 - 130 = -90 degrees.
    const float target = Gauge::NeedleAngle(currentSpeed_, maxSpeed, minNeedleAngle, maxNeedleAngle);
    if (needle) {
        engine::Transform& t = needle->transform();
        // The easing starts from the angle the needle has now. Each frame covers deltaTime × 5 of
        // the remaining gap: a tenth at 0.02 s, and all of it from 0.2 s up, where the clamp
        // prevents overshoot.
        const float z = t.localEulerAngles().z;
        // Along the shorter way round, so a jump of more than half the dial swings the near way.
        const float turned = z + math::DeltaAngle(z, target) * math::Clamp01(engine().time().deltaTime * 5.0f);
        t.SetLocalEulerAngles({0.0f, 0.0f, turned});
    }
    // The read-out is not eased, so it can run ahead of the needle.
    if (speedometerText) speedometerText->text = DisplayText::RoundedPadded(currentSpeed_, 3, " km/h");
}

void SpeedometerController::Reflect(engine::TypeBuilder<SpeedometerController>& type) {
    type.Field("needle", &SpeedometerController::needle)
        .Field("speedometerText", &SpeedometerController::speedometerText)
        .Field("maxSpeed", &SpeedometerController::maxSpeed)
        .Field("minNeedleAngle", &SpeedometerController::minNeedleAngle)
        .Field("maxNeedleAngle", &SpeedometerController::maxNeedleAngle)
        .Method("ResetNeedle", &SpeedometerController::ResetNeedle)
        .Method("SetTarget", &SpeedometerController::SetTarget);
}

ENGINE_REGISTER_AS(SpeedometerController, "SpeedometerController")

}  // namespace game
