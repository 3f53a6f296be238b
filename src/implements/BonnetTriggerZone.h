// The trigger volume around a tractor's bonnet: the player walking in hands the shared bonnet pop-up to that
// tractor; walking out releases it (if that tractor still owns it).
#pragma once

#include "implements/TractorBonnetInteraction.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class BonnetTriggerZone final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BonnetTriggerZone, engine::Behaviour)

    engine::Ref<TractorBonnetInteraction> bonnetInteraction;

    static void Reflect(engine::TypeBuilder<BonnetTriggerZone>& type);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
