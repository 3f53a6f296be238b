// Watching bodies and movers against the floor of the world, and putting the fallen back.
#include "world/FallRecovery.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void FallRecovery::Reflect(engine::TypeBuilder<FallRecovery>& type) {
    type.Field("floorHeight", &FallRecovery::floorHeight)
        .Field("returnLift", &FallRecovery::returnLift)
        .Field("checkInterval", &FallRecovery::checkInterval)
        .Method("CheckNow", &FallRecovery::CheckNow);
}

ENGINE_REGISTER_AS(FallRecovery, "FallRecovery")

void FallRecovery::Update() {
    sinceCheck_ += engine().time().deltaTime;
    if (sinceCheck_ < checkInterval) return;
    sinceCheck_ = 0.0f;
    CheckNow();
}

void FallRecovery::CheckNow() {
    // Kinematic bodies are placed by code, which answers for where they go.
    engine().FindObjectsOfType(bodies_);
    for (engine::Rigidbody* body : bodies_) {
        if (!body->isKinematic) Watch(body->gameObject());
    }
    engine().FindObjectsOfType(movers_);
    for (engine::CharacterController* mover : movers_) Watch(mover->gameObject());
}

void FallRecovery::Watch(engine::GameObject& object) {
    auto [it, isNew] = homes_.try_emplace(&object);
    Home& home = it->second;
    // A new object, or a new one made where a destroyed one was: its present pose is its home.
    if (isNew || home.object.get() != &object) {
        home =
            Home{engine::Ref<engine::GameObject>(object), object.transform().position(), object.transform().rotation()};
        return;
    }
    if (object.transform().position().y < floorHeight) BringBack(object, home);
}

void FallRecovery::BringBack(engine::GameObject& object, const Home& home) {
    const engine::Vector3 fellTo = object.transform().position();
    const engine::Vector3 back = home.position + engine::Vector3{0.0f, returnLift, 0.0f};
    if (auto* body = object.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3{0.0f});
        body->SetAngularVelocity(engine::Vector3{0.0f});
    }
    // A character mover is switched off while it is placed, so it does not sweep back up through the ground.
    auto* mover = object.GetComponent<engine::CharacterController>();
    const bool moverOn = mover && mover->enabled();
    if (moverOn) mover->SetEnabled(false);
    object.transform().SetPositionAndRotation(back, home.rotation);  // a Transform write teleports a body
    if (moverOn) mover->SetEnabled(true);
    engine::log::Info("'{0}' fell below the world (y = {1:.0f} m); brought back to ({2:.1f}, {3:.1f}, {4:.1f})",
                      object.Path(), fellTo.y, back.x, back.y, back.z);
}

}  // namespace game
