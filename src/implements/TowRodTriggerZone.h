// The proximity volume around the tow rod: tells the rod's pickup handler when the player comes near or leaves.
#pragma once

#include "implements/TowRodPickupHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class TowRodTriggerZone final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TowRodTriggerZone, engine::Behaviour)

    engine::Ref<TowRodPickupHandler> pickupHandler;

    static void Reflect(engine::TypeBuilder<TowRodTriggerZone>& type);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
