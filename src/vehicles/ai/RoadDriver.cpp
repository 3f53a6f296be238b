// Driving the road loop: where to steer, how fast to go, and what stands in the lane.
#include "vehicles/ai/RoadDriver.h"

#include "driving/IVehicleController.h"
#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/UniversalVehicleEnterExit.h"
#include "world/RoadRoute.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;
namespace math = engine::math;

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kJoinDistance = 3.0f;           // off the lane by more than this: making for it, metres
constexpr float kTrackWindow = 30.0f;           // a driver's place is searched this far around its last, metres
constexpr float kUsersRefresh = 1.0f;           // s between gatherings of the road users (the phone adds vehicles)
constexpr float kSideMargin = 0.6f;             // room kept beside what stands in the lane, metres
constexpr float kWalkerMargin = 0.6f;           // and more beside a person, metres
constexpr float kEmergencyDeceleration = 6.0f;  // m/s²: beyond this the driver stands on the brake
constexpr float kThrottleGain = 0.3f;           // throttle per m/s short of the target
constexpr float kBrakeAbove = 0.8f;             // m/s over the target before the brake is used
constexpr float kStuckAbove = 2.0f;             // m/s: a target above this and no progress means stuck
constexpr float kHoldBelow = 0.5f;              // a target under this, m/s, is a stop: held on the brake

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

// Centre to farthest side of a body's solid colliders, from their world bounds (a conservative reach).
float ReachOf(const engine::Rigidbody& body) {
    const Vector3 centre = body.position();
    float reach = 0.5f;
    for (const engine::Collider* collider : body.gameObject().GetComponentsInChildren<engine::Collider>()) {
        if (collider->isTrigger || collider->attachedRigidbody() != &body) continue;
        const engine::Bounds bounds = collider->bounds();
        const Vector3 far = glm::max(glm::abs(bounds.min() - centre), glm::abs(bounds.max() - centre));
        reach = std::max(reach, std::max(far.x, far.z));
    }
    return reach;
}

}  // namespace

void RoadDriver::Reflect(engine::TypeBuilder<RoadDriver>& type) {
    using T = RoadDriver;
    type.Field("route", &T::route)
        .Field("cruiseSpeed", &T::cruiseSpeed)
        .Field("joinSpeed", &T::joinSpeed)
        .Field("cornerAcceleration", &T::cornerAcceleration)
        .Field("brakeDeceleration", &T::brakeDeceleration)
        .Field("steerAngle", &T::steerAngle)
        .Field("wheelbase", &T::wheelbase)
        .Field("halfLength", &T::halfLength)
        .Field("halfWidth", &T::halfWidth)
        .Field("stopGap", &T::stopGap)
        .Field("followTime", &T::followTime)
        .Field("lookRange", &T::lookRange);
}

ENGINE_REGISTER_AS(RoadDriver, "RoadDriver")

void RoadDriver::Start() {
    controller_.Reset(gameObject().GetComponent<IVehicleController>());
    entry_.Reset(gameObject().GetComponent<UniversalVehicleEnterExit>());
    body_.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (!route) route.Reset(engine().FindObjectOfType<RoadRoute>());
}

void RoadDriver::OnDisable() { driving_ = false; }

// Only a vehicle handed to AI, with nobody inside and its drive controller switched on, is driven.
bool RoadDriver::ShouldDrive() const {
    if (!controller_ || !body_ || !controller_->IsAIControlled()) return false;
    if (entry_ && entry_->IsPlayerInside()) return false;
    const auto* drive = dynamic_cast<const engine::Behaviour*>(controller_.get());
    return !drive || drive->isActiveAndEnabled();
}

void RoadDriver::FixedUpdate() {
    if (!ShouldDrive()) {
        driving_ = false;
        return;
    }
    if (!route || !route->IsValid()) {
        if (!warned_) {
            engine::log::Warning("RoadDriver on '{0}' has no road to drive; it stays where it is", gameObject().Path());
            warned_ = true;
        }
        return;
    }
    if (!driving_) Engage();
    Drive(engine().time().fixedDeltaTime);
}

// Takes up the route where the vehicle stands, in the direction it faces.
void RoadDriver::Engage() {
    driving_ = true;
    recovery_.Reset();
    brakeDuty_ = 0.0f;
    usersAge_ = 1e9f;
    const RoutePlace place = route->Locate(Flat(body_->position()));
    station_ = place.station;
    const Vector3 forward = math::Rotate(body_->rotation(), engine::kVector3Forward);
    direction_ = glm::dot(Flat(forward), route->TangentAt(station_)) >= 0.0f ? 1 : -1;
}

Vector2 RoadDriver::LanePoint(float station) const {
    return route->PointAt(station) + route->RightAt(station) * (static_cast<float>(direction_) * route->laneOffset);
}

void RoadDriver::Drive(float dt) {
    const Vector3 position = body_->position();
    const RoutePlace place = route->Locate(Flat(position), station_, kTrackWindow);
    station_ = place.station;
    const float laneLateral = static_cast<float>(direction_) * route->laneOffset;
    const bool joining = std::abs(place.lateral - laneLateral) > kJoinDistance;
    const Vector3 forward = math::Rotate(body_->rotation(), engine::kVector3Forward);
    const float speed = glm::dot(body_->velocity(), forward);  // m/s, negative rolling back

    usersAge_ += dt;
    if (usersAge_ >= kUsersRefresh) RefreshRoadUsers();

    const float lookahead = std::clamp(0.9f * std::abs(speed) + 5.0f, 7.0f, 22.0f);
    const float steer = SteerTo(LanePoint(route->Advance(station_, static_cast<float>(direction_) * lookahead)));
    float target = std::min(cruiseSpeed, joining ? joinSpeed : cruiseSpeed) / kKmhPerMetrePerSecond;
    target = std::min(target, BendSpeed(speed));
    target = std::min(target, ClearanceSpeed(speed));
    targetSpeed_ = target;

    // Creeping behind something slow is meant; only a vehicle that should be going at a fair pace can be stuck.
    const bool wantsToMove = target > kStuckAbove;
    if (recovery_.Step(*body_, Facility<engine::PhysicsWorld>(), wantsToMove, dt)) {
        controller_->Move(recovery_.throttle());
        controller_->Steer(recovery_.steer());
        controller_->Brake(false);
        return;
    }
    controller_->Steer(steer);
    Control(target, speed, dt);
}

// Pure pursuit: the arc through the target point, turned into a steering share of the vehicle's lock.
float RoadDriver::SteerTo(Vector2 target) const {
    const Vector3 world(target.x, body_->position().y, target.y);
    const Vector3 local = math::Rotate(math::Inverse(body_->rotation()), world - body_->position());
    const float distance = std::max(std::hypot(local.x, local.z), 0.1f);
    if (local.z <= 0.0f) return local.x >= 0.0f ? 1.0f : -1.0f;  // behind: full lock toward it
    const float curvature = 2.0f * local.x / (distance * distance);
    const float angle = std::atan(curvature * wheelbase) * kRadToDeg;
    return math::Clamp(angle / std::max(steerAngle, 1.0f), -1.0f, 1.0f);
}

// The fastest speed from which every bend within braking reach can still be slowed for in time.
float RoadDriver::BendSpeed(float speed) const {
    const float a = std::max(brakeDeceleration, 0.5f);
    const float reach = speed * speed / (2.0f * a) + 15.0f;
    float allowed = 1e9f;
    const float step = std::max(route->sampleSpacing, 0.5f);
    for (float ahead = 0.0f; ahead <= reach; ahead += step) {
        const float curvature = route->CurvatureAt(route->Advance(station_, static_cast<float>(direction_) * ahead));
        if (curvature < 1e-4f) continue;
        const float bend = std::sqrt(std::max(cornerAcceleration, 0.5f) / curvature);
        allowed = std::min(allowed, std::sqrt(bend * bend + 2.0f * a * ahead));
    }
    return allowed;
}

// The speed that still stops `stopGap` short of whatever stands in the lane ahead, or keeps `followTime` behind
// a vehicle moving along it. Things beside the lane (the other lane, the verge) are passed.
float RoadDriver::ClearanceSpeed(float speed) const {
    const float a = std::max(brakeDeceleration, 0.5f);
    const float laneLateral = static_cast<float>(direction_) * route->laneOffset;
    const Vector2 me = Flat(body_->position());
    const Vector2 travel = route->TangentAt(station_) * static_cast<float>(direction_);
    float allowed = 1e9f;
    for (const RoadUser& user : users_) {
        Vector3 at;
        Vector3 velocity{0.0f};
        float margin = kSideMargin;
        if (const engine::Rigidbody* body = user.body.get()) {
            if (!body->gameObject().activeInHierarchy()) continue;
            at = body->position();
            velocity = body->velocity();
        } else if (const engine::CharacterController* walker = user.walker.get()) {
            if (!walker->isActiveAndEnabled()) continue;
            at = walker->transform().position();
            margin += kWalkerMargin;
        } else {
            continue;
        }
        const Vector2 where = Flat(at);
        if (glm::length(where - me) > lookRange + user.reach + halfLength) continue;
        const RoutePlace place = route->Locate(where, station_, lookRange + kTrackWindow);
        const float ahead = static_cast<float>(direction_) * route->Between(station_, place.station);
        if (ahead <= 0.0f || ahead > lookRange + user.reach) continue;
        const float side = std::min(user.reach, 1.3f);
        if (std::abs(place.lateral - laneLateral) > halfWidth + side + margin) continue;
        const float gap = ahead - halfLength - user.reach;
        const float lead = std::max(0.0f, glm::dot(Flat(velocity), travel));
        const float room = std::max(0.0f, gap - stopGap - followTime * std::max(speed, 0.0f) * 0.5f);
        allowed = std::min(allowed, std::sqrt(lead * lead + 2.0f * a * room));
        // Too close to stop gently: the driver stands on the brake (the target reads 0).
        if (gap - stopGap < speed * speed / (2.0f * kEmergencyDeceleration)) allowed = 0.0f;
    }
    return allowed;
}

// Throttle toward the target; above it first coast, then brake in pulses whose share grows with the excess
// (the contract's brake is all or nothing); a target of about zero is a stop, held on the brake.
void RoadDriver::Control(float target, float speed, float dt) {
    if (target <= kHoldBelow) {
        controller_->Move(0.0f);
        controller_->Brake(true);
        return;
    }
    const float excess = speed - target;
    if (excess <= kBrakeAbove) {
        controller_->Move(math::Clamp(kThrottleGain * (target - speed) + 0.1f, 0.0f, 1.0f));
        controller_->Brake(false);
        brakeDuty_ = 0.0f;
        return;
    }
    controller_->Move(0.0f);
    brakeDuty_ += math::Clamp((excess - kBrakeAbove) / 3.0f, 0.2f, 1.0f);
    const bool brake = brakeDuty_ >= 1.0f;
    if (brake) brakeDuty_ -= 1.0f;
    controller_->Brake(brake);
    (void)dt;
}

// Every other body (vehicles, trailers, bales) and every walker; gathered again each second. A body's reach is
// measured once, when it is first seen (that walks its colliders), and kept while it stays in the list.
void RoadDriver::RefreshRoadUsers() {
    usersAge_ = 0.0f;
    previousUsers_.swap(users_);
    users_.clear();
    engine().FindObjectsOfType(foundBodies_);
    for (engine::Rigidbody* body : foundBodies_) {
        if (body == body_.get() || body->isKinematic) continue;
        const auto known = std::find_if(previousUsers_.begin(), previousUsers_.end(),
                                        [body](const RoadUser& user) { return user.body.get() == body; });
        const float reach = known != previousUsers_.end() ? known->reach : ReachOf(*body);
        users_.push_back({engine::Ref<engine::Rigidbody>(body), {}, reach});
    }
    engine().FindObjectsOfType(foundWalkers_);
    for (engine::CharacterController* walker : foundWalkers_) {
        users_.push_back({{}, engine::Ref<engine::CharacterController>(walker), walker->radius});
    }
}

}  // namespace game
