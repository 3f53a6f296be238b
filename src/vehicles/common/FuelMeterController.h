// A stand-alone fuel gauge: fuel burns with the distance the vehicle's body travels (engine or not), and the
// needle and percentage follow what is left.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class FuelMeterController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FuelMeterController, engine::Behaviour)

    engine::Ref<engine::RectTransform> needleFuel;    // the needle
    engine::Ref<engine::Text> fuelText;               // percentage read-out (optional)
    engine::Ref<engine::Rigidbody> vehicleRigidbody;  // the vehicle whose motion burns fuel (required)
    float maxFuel = 100.0f;                           // tank size
    float currentFuel = 100.0f;                       // fuel left
    float fuelConsumptionRate = 0.1f;                 // fuel used per metre travelled
    float fullFuelAngle = -30.0f;                     // needle angle when full, degrees
    float emptyFuelAngle = 150.0f;                    // needle angle when empty, degrees

    // Fills the tank; the needle follows on the next frame.
    void RefillFuel() { currentFuel = maxFuel; }

    static void Reflect(engine::TypeBuilder<FuelMeterController>& type);

protected:
    void Update() override;
};

}  // namespace game
