// The one writer of the player's driving into a vehicle: at the start of every physics step it puts the player's
// hands (MobileInput's wish, from the buttons, the steering wheel, the keys and the pad) on the controls of the
// vehicle the player drives. A vehicle under AI keeps its AI driver's input and takes only the hand brakes, which
// stay the player's while they sit in it. A vehicle the player has left gets its controls released.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/core/Component.h"

namespace game {

class PlayerDriving final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerDriving, engine::Behaviour)

    // The vehicle these controls drive in a scene without getting in and out (a yard with one tractor to drive).
    // Unset, the controls drive the vehicle roster's current vehicle: the one the player is in, or is getting
    // into or out of.
    engine::Ref<IVehicleController> vehicle;

    // The vehicle the player's controls go to now; null on foot.
    IVehicleController* DrivenVehicle() const;

    static void Reflect(engine::TypeBuilder<PlayerDriving>& type);

protected:
    // Runs before every drive controller's physics step (see the execution order in Reflect).
    void FixedUpdate() override;

private:
    static void Release(IVehicleController& left);

    engine::Ref<IVehicleController> lastDriven_;
};

}  // namespace game
