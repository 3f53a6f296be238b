// A flat world with a tow rod built in code (root body with its bar, two hooks with their detectors and
// trigger volumes, the proximity volume, the four controls) and vehicles made on request: top-level bodies
// with hitch points (trigger volumes tagged "TractorAttachPoint") wherever a test wants them.
#pragma once

#include "implements/TowRodPickupHandler.h"
#include "implements/TowRodTriggerZone.h"
#include "implements/TowingHookDetector.h"
#include "implements/TowingRodAttachManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <initializer_list>
#include <string>

namespace game::testing {

struct RodRig {
    static constexpr float kDt = 0.02f;
    static constexpr float kHookReach = 1.5f;  // hooks at z = ±1.5 in the rod's frame

    RodRig() {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::PhysicsWorld>();
        auto& ground = world.CreateObject("Ground").AddComponent<engine::BoxCollider>();
        ground.size = {200.0f, 1.0f, 200.0f};
        ground.center = {0.0f, -0.5f, 0.0f};

        rod = &world.CreateObject("TowRod");
        rod->transform().SetPosition({0.0f, 0.05f, 0.0f});
        body = &rod->AddComponent<engine::Rigidbody>();
        body->mass = 100.0f;
        rod->AddComponent<engine::BoxCollider>().size = {0.1f, 0.1f, 3.2f};
        manager = &rod->AddComponent<TowingRodAttachManager>();
        carrier = &rod->AddComponent<TowRodPickupHandler>();
        front = &Hook("FrontHook", kHookReach);
        rear = &Hook("RearHook", -kHookReach);
        manager->frontHook = &front->transform();
        manager->rearHook = &rear->transform();
        manager->frontHookDetector = front;
        manager->rearHookDetector = rear;
        manager->attachButtonUI = attach = &world.CreateObject("HookRodButton");
        manager->detachButtonUI = detach = &world.CreateObject("UnhookRodButton");

        engine::GameObject& zone = world.CreateObject("PickupZone", &rod->transform());
        zone.transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
        auto& zoneBox = zone.AddComponent<engine::BoxCollider>();
        zoneBox.isTrigger = true;
        zoneBox.size = {2.4f, 2.0f, 4.0f};
        zone.AddComponent<TowRodTriggerZone>().pickupHandler = carrier;
        carrier->triggerZone = &zoneBox;
        carrier->pickupButtonUI = pickup = &world.CreateObject("PickupRodButton");
        carrier->dropButtonUI = drop = &world.CreateObject("DropRodButton");
        Step();  // the rod's first frame, before anything comes near it
    }
    ~RodRig() { engine::log::SetConsoleEnabled(true); }

    TowingHookDetector& Hook(const char* name, float z) {
        engine::GameObject& hook = world.CreateObject(name, &rod->transform());
        hook.transform().SetLocalPosition({0.0f, 0.0f, z});
        auto& box = hook.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.center = {0.0f, 0.3f, 0.0f};
        box.size = {0.5f, 0.8f, 0.5f};
        return hook.AddComponent<TowingHookDetector>();
    }

    // A 1000 kg box standing at `at` (x, z), clear of the rod, with hitch points at the given world positions.
    engine::GameObject& Vehicle(const std::string& name, engine::Vector3 at,
                                std::initializer_list<std::pair<const char*, engine::Vector3>> points,
                                bool withBody = true) {
        engine::GameObject& root = world.CreateObject(name);
        root.transform().SetPosition(at);
        if (withBody) root.AddComponent<engine::Rigidbody>().mass = 1000.0f;
        auto& hull = root.AddComponent<engine::BoxCollider>();
        hull.size = {1.2f, 1.0f, 1.2f};
        hull.center = {0.0f, 0.5f, 0.0f};
        for (const auto& [pointName, worldAt] : points) {
            engine::GameObject& point = world.CreateObject(pointName, &root.transform());
            point.SetTag(TowingHookDetector::kAttachPointTag);
            point.transform().SetPosition(worldAt);
            auto& box = point.AddComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = {0.4f, 0.4f, 0.4f};
        }
        return root;
    }
    // Where the hooks lie at rest, at hitch height.
    static engine::Vector3 FrontEnd(float dz = 0.0f) { return {0.0f, 0.3f, kHookReach + dz}; }
    static engine::Vector3 RearEnd(float dz = 0.0f) { return {0.0f, 0.3f, -kHookReach + dz}; }

    // The on-foot player: an upright capsule tagged "Player", placed directly.
    engine::GameObject& Player(engine::Vector3 at) {
        engine::GameObject& player = world.CreateObject("Player");
        player.SetTag("Player");
        player.transform().SetPosition(at);
        player.AddComponent<engine::CharacterController>().center = {0.0f, 1.0f, 0.0f};
        return player;
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Frame(kDt);
    }
    void Seconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    engine::Engine world;
    engine::GameObject* rod = nullptr;
    engine::Rigidbody* body = nullptr;
    TowingRodAttachManager* manager = nullptr;
    TowRodPickupHandler* carrier = nullptr;
    TowingHookDetector* front = nullptr;
    TowingHookDetector* rear = nullptr;
    engine::GameObject* attach = nullptr;
    engine::GameObject* detach = nullptr;
    engine::GameObject* pickup = nullptr;
    engine::GameObject* drop = nullptr;
};

}  // namespace game::testing
