// The getting-in world of the player tests with trailers built in code: a two-wheeled trailer with its hitch
// eye, attach zone, visual body, tipping bed and buttons, and tractors that carry a hitch point (a trigger
// tagged "TractorAttachPoint") and a lift plate. Tests step 60 frames per second unless they say otherwise.
#pragma once

#include "../player/VehicleRig.h"
#include "implements/AttachTrailerController.h"
#include "implements/TrailerCameraSwitcher.h"
#include "implements/TrailerDumpLift.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"

namespace game::testing {

struct TrailerParts {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    AttachTrailerController* hitch = nullptr;
    TrailerDumpLift* dump = nullptr;
    TrailerCameraSwitcher* camera = nullptr;
    engine::Transform* eye = nullptr;
    engine::Transform* visual = nullptr;
    engine::GameObject* attachButton = nullptr;
    engine::GameObject* detachButton = nullptr;
};

struct TrailerRig : VehicleRig {
    static constexpr float kEyeAhead = 3.0f;  // hitch eye ahead of the trailer's origin, metres
    static constexpr float kEyeHeight = 0.5f;
    static constexpr float kHitchBehind = 2.0f;  // the tractors' hitch point behind their origin
    static constexpr float kOriginHeight = 0.5f;

    // A tractor of the player rig with a hitch point and, unless told otherwise, a lift plate at the hitch.
    // Its origin rests kOriginHeight above the ground (getting in lifts vehicles whose origin is lower).
    TractorParts HitchTractor(const std::string& name, engine::Vector3 at, float heading = 0.0f, bool withHitch = true,
                              bool withPlate = true) {
        TractorParts parts = Tractor(name, at + engine::Vector3(0.0f, kOriginHeight, 0.0f), heading, false);
        parts.root->GetComponent<engine::BoxCollider>()->center = {0.0f, 0.0f, 0.0f};
        if (withHitch) {
            engine::GameObject& point = Part(parts.root, AttachTrailerController::AttachPointName,
                                             {0.0f, kEyeHeight - kOriginHeight, -kHitchBehind})
                                            .gameObject();
            point.SetTag(AttachTrailerController::AttachPointName);
            auto& trigger = point.AddComponent<engine::BoxCollider>();
            trigger.isTrigger = true;
            trigger.size = {0.4f, 0.4f, 0.4f};
        }
        if (withPlate) {
            engine::GameObject& plate =
                Part(parts.root, "LiftPatti_Plate", {0.0f, kEyeHeight - kOriginHeight, -1.9f}).gameObject();
            auto& trigger = plate.AddComponent<engine::BoxCollider>();
            trigger.isTrigger = true;
            trigger.size = {0.9f, 0.06f, 0.12f};
        }
        return parts;
    }

    // A trailer whose origin is at `at`, heading `heading` degrees, resting on two wheels.
    TrailerParts Trailer(const std::string& name, engine::Vector3 at, float heading = 0.0f) {
        TrailerParts parts;
        parts.root = &world.CreateObject(name);
        parts.root->transform().SetPositionAndRotation(at, engine::math::Euler(0.0f, heading, 0.0f));
        parts.body = &parts.root->AddComponent<engine::Rigidbody>();
        parts.body->mass = 10000.0f;
        engine::GameObject& bed = Part(parts.root, "BedCollider", {0.0f, 0.0f, 0.0f}).gameObject();
        auto& box = bed.AddComponent<engine::BoxCollider>();
        box.center = {0.0f, 1.45f, 0.0f};
        box.size = {2.0f, 0.7f, 3.0f};
        for (float side : {-1.1f, 1.1f}) {
            auto& wheel = Part(parts.root, side < 0 ? "WheelLeft" : "WheelRight", {side, 0.6f, 0.0f})
                              .gameObject()
                              .AddComponent<engine::WheelCollider>();
            wheel.radius = 0.5f;
        }
        parts.eye = &Part(parts.root, "AttachPointTrailer", {0.0f, kEyeHeight, kEyeAhead});
        auto& zone = Part(parts.root, "AttachZone", {0.0f, kEyeHeight, kEyeAhead})
                         .gameObject()
                         .AddComponent<engine::BoxCollider>();
        zone.isTrigger = true;
        zone.size = {1.4f, 1.0f, 1.6f};
        parts.visual = &Part(parts.root, "Body", {0.0f, 0.0f, 0.0f});
        engine::Transform& target = Part(parts.root, "CameraTarget", {0.0f, 1.5f, 0.0f});
        parts.attachButton = &world.CreateObject(name + "Attach", &driving->transform());
        parts.detachButton = &world.CreateObject(name + "Detach", &driving->transform());

        parts.camera = &parts.root->AddComponent<TrailerCameraSwitcher>();
        parts.camera->cameraFollowTarget = &target;
        parts.camera->cameraDistance = 9.0f;
        parts.camera->cameraHeightOffset = 4.0f;
        parts.dump = &parts.root->AddComponent<TrailerDumpLift>();
        parts.hitch = &parts.root->AddComponent<AttachTrailerController>();
        parts.hitch->attachPointTrailer = parts.eye;
        parts.hitch->attachButton = parts.attachButton;
        parts.hitch->detachButton = parts.detachButton;
        parts.hitch->trailerVisual = parts.visual;
        parts.hitch->trailerCameraSwitcher = parts.camera;
        parts.hitch->trailerDumpLift = parts.dump;
        return parts;
    }

    // Puts the player in the vehicle at once (the entry sequence up to its door wait) and lets it finish.
    void Drive(const TractorParts& tractor) {
        tractor.entry->BeginEnter();
        Seconds(0.2f);
    }
    void GetOut() {
        roster->currentVehicle->BeginExit();
        Seconds(1.5f);
    }
    // Presses attach and waits for the glide and the joint.
    void Hitch(const TrailerParts& trailer) {
        trailer.hitch->AttachTrailer();
        Seconds(0.3f);
    }
    static float Distance(const engine::Transform& a, const engine::Transform& b) {
        return glm::distance(a.position(), b.position());
    }
};

}  // namespace game::testing
