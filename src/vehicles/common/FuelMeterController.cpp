// The stand-alone fuel gauge.
#include "vehicles/common/FuelMeterController.h"

#include "driving/DisplayText.h"
#include "driving/Gauge.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

#include <glm/geometric.hpp>

namespace game {

namespace math = engine::math;

void FuelMeterController::Update() {
    // Without a body the display stands still too, so a refill does not show.
    if (!vehicleRigidbody) return;
    const float dt = engine().time().deltaTime;
    // The full velocity counts, vertical motion included. The clamp stops the tank at zero.
    currentFuel =
        math::Clamp(currentFuel - glm::length(vehicleRigidbody->velocity()) * fuelConsumptionRate * dt, 0.0f, maxFuel);
    // maxFuel must be above zero, as it is the divisor.
    const float fraction = math::Clamp01(currentFuel / maxFuel);
    if (needleFuel) {
        // The empty angle goes first because it belongs to the zero end of the scale.
        needleFuel->transform().SetLocalEulerAngles(
            {0.0f, 0.0f, Gauge::NeedleAngle(currentFuel, maxFuel, emptyFuelAngle, fullFuelAngle)});
    }
    if (fuelText) fuelText->text = DisplayText::Rounded(fraction * 100.0f, "%");
}

void FuelMeterController::Reflect(engine::TypeBuilder<FuelMeterController>& type) {
    type.Field("needleFuel", &FuelMeterController::needleFuel)
        .Field("fuelText", &FuelMeterController::fuelText)
        .Field("vehicleRigidbody", &FuelMeterController::vehicleRigidbody)
        .Field("maxFuel", &FuelMeterController::maxFuel)
        .Field("currentFuel", &FuelMeterController::currentFuel)
        .Field("fuelConsumptionRate", &FuelMeterController::fuelConsumptionRate)
        .Field("fullFuelAngle", &FuelMeterController::fullFuelAngle)
        .Field("emptyFuelAngle", &FuelMeterController::emptyFuelAngle)
        .Method("RefillFuel", &FuelMeterController::RefillFuel);
}

ENGINE_REGISTER_AS(FuelMeterController, "FuelMeterController")

}  // namespace game
