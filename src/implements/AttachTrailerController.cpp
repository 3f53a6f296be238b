// The trailer hitch: attach zone and buttons, the glide onto the hitch, the joint, the raised visual body,
// the camera on the trailer, and the heavy, level rest state after unhitching.
#include "implements/AttachTrailerController.h"

#include "cameras/CameraManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextCase.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/Physics.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace game {

namespace {

// Hitches the trailer to the roster's current vehicle and releases it again. Trigger events and
// Update decide which button shows. AttachTrailer ignores collisions between the two and starts
// the glide, after which DelayedAttach makes the joint and sets isAttached; DetachTrailer reverses
// this and ends in the same rest set-up that Start uses. The flags isAttached, isInAttachZone and
// cameraAlreadySwitched tie these paths together. Glide and lift run as sequences over several
// steps, so objects they use are checked again after a wait.
constexpr float kGlideSeconds = 0.1f;
constexpr float kFlatGroundDegrees = 8.0f;
constexpr float kGroundClearance = 0.05f;  // metres between the trailer's origin and the ground after a rest set-up
constexpr float kGroundRayLift = 1.0f;     // the ground ray starts this far above the origin, metres
constexpr float kGroundRayLength = 5.0f;
constexpr float kSleepThreshold = 0.001f;
constexpr const char* kLiftPlateName = "liftpatti";

// Asks for the present state first, because Update requests the same state frame after frame; an
// unset object is ignored.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// The body settings both rest and hitched states share.
void SetCommonBodySettings(engine::Rigidbody& body, const engine::Vector3& centerOfMass) {
    body.SetCenterOfMass(centerOfMass);
    body.interpolation = engine::RigidbodyInterpolation::Interpolate;
    body.collisionDetectionMode = engine::CollisionDetectionMode::ContinuousDynamic;
    body.sleepThreshold = kSleepThreshold;
}

}  // namespace

UniversalVehicleEnterExit* AttachTrailerController::vehicle() const { return vehicleEnterExit.get(); }

// ---- first frame and rest set-up ----

void AttachTrailerController::Start() {
    // Has to come before SetupTrailerPhysics, which does nothing without a body.
    if (!trailerRigidbody) trailerRigidbody.Reset(gameObject().GetComponent<engine::Rigidbody>());
    SetShown(attachButton, false);
    SetShown(detachButton, false);
    // Read before a lift can move the visual: it is the height a detach returns to and the base
    // for the raised height.
    if (trailerVisual) originalY = trailerVisual->localPosition().y;
    SetupTrailerPhysics();
    trailerColliders.clear();
    for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>()) {
        trailerColliders.emplace_back(collider);
    }
}

// Runs at the first frame and again after each detach. Mass and drag are left alone here:
// DetachTrailer sets them itself, and a trailer not yet hitched keeps those of its scene.
void AttachTrailerController::SetupTrailerPhysics() {
    engine::Rigidbody* body = trailerRigidbody.get();
    if (!body) return;
    body->SetVelocity(engine::kVector3Zero);
    body->SetAngularVelocity(engine::kVector3Zero);
    SetCommonBodySettings(*body, centerOfMassOffset);
    // With no tractor to hold it, the trailer is kept from pitching and rolling, while its heading
    // stays free. SetHitchedBody lifts this lock.
    body->constraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;

    // Level it: keep the heading, drop pitch and roll.
    const engine::Vector3 forward = engine::math::Rotate(body->rotation(), engine::kVector3Forward);
    // Takes the vertical part out of the forward axis: (0, 0.6, 0.8) becomes (0, 0, 0.8), which
    // normalises to (0, 0, 1).
    const engine::Vector3 flat = forward - engine::kVector3Up * glm::dot(forward, engine::kVector3Up);
    // A trailer pointing straight up or down has no heading to keep and no length to normalise, so
    // its rotation is left as it is.
    if (glm::dot(flat, flat) > 1e-8f) body->MoveRotation(engine::math::LookRotation(glm::normalize(flat)));

    // Set it on whatever lies below its origin.
    const engine::Vector3 position = body->position();
    engine::RaycastHit hit;
    // Starting 1 m above the origin also finds ground the origin has sunk into. The 5 m ray then
    // reaches 4 m below the origin; ground at height 2 puts the trailer at 2.05, and with no hit
    // the height stays.
    if (engine::Physics::Raycast(position + engine::kVector3Up * kGroundRayLift, -engine::kVector3Up, hit,
                                 kGroundRayLength)) {
        body->MovePosition({position.x, hit.point.y + kGroundClearance, position.z});
    }
}

// Measures the tilt of the trailer itself, not of the ground: its up axis must lie less than 8
// degrees from the world's. An up axis with almost no length counts as flat.
bool AttachTrailerController::IsTrailerOnFlatGround() const {
    const engine::Vector3 up = transform().up();
    const float length = glm::length(up);
    if (length < 1e-6f) return true;
    // Rounding can carry the dot product just past 1, where acos gives NaN and a level trailer
    // would fail the comparison below.
    const float cosine = engine::math::Clamp(glm::dot(up / length, engine::kVector3Up), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine)) < kFlatGroundDegrees;
}

bool AttachTrailerController::IsPlayerInMyVehicle() const {
    return vehicleEnterExit && vehicleEnterExit->IsPlayerInside();
}

// ---- frame step: buttons and camera ----

void AttachTrailerController::Update() {
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    if (!roster) return;
    UniversalVehicleEnterExit* current = roster->currentVehicle.get();
    // While hitched, vehicleEnterExit must go on naming the tractor, so it is not overwritten when
    // the roster's current vehicle is another one or none. The steps after this block then hide
    // the detach button and give up the trailer camera. Unhitched, it simply follows the roster.
    if (!(isAttached && vehicleEnterExit.get() != current)) {
        vehicleEnterExit.Reset(current);
        if (IsPlayerInMyVehicle()) {
            if (isAttached) {
                SetShown(detachButton, true);
                // The flag limits this to one switch per stay in the vehicle. It is cleared below
                // once the player is away, so getting back in switches the camera again.
                if (!cameraAlreadySwitched) {
                    SwitchCameraToTrailer(true);
                    cameraAlreadySwitched = true;
                }
                return;
            }
            if (isInAttachZone) SetShown(attachButton, true);
            return;
        }
        SetShown(attachButton, false);
    }
    SetShown(detachButton, false);
    if (cameraAlreadySwitched) {
        SwitchCameraToTrailer(false);
        cameraAlreadySwitched = false;
    }
}

void AttachTrailerController::OnTriggerEnter(engine::Collider& other) {
    // One name serves twice: as the tag of the zone's collider here, and as the name of the hitch
    // point AttachTrailer looks up on the vehicle.
    if (!other.CompareTag(AttachPointName)) return;
    isInAttachZone = true;
    if (!isAttached && IsPlayerInMyVehicle()) SetShown(attachButton, true);
}

void AttachTrailerController::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(AttachPointName)) return;
    isInAttachZone = false;
    SetShown(attachButton, false);
    // A hitched trailer keeps its detach button outside the zone, or the player could lose the
    // means to unhitch.
    if (!isAttached) SetShown(detachButton, false);
}

// ---- attaching ----

void AttachTrailerController::AttachTrailer() {
    // A second press while the trailer glides would start a second glide and add a second joint.
    if (isAttached || !trailerRigidbody || !attachPointTrailer || attachRoutine.IsRunning()) return;
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    if (!roster || !roster->currentVehicle) return;
    vehicleEnterExit = roster->currentVehicle;
    engine::Transform& root = vehicleEnterExit->transform();
    attachPointCar.Reset(root.Find(AttachPointName));
    if (!attachPointCar) {
        engine::log::Warning("❌ No TractorAttachPoint found on vehicle!");
        return;
    }
    // Gathered anew for each hitching, as the vehicle may differ. The list must then stay
    // unchanged until the detach, which restores collisions for the same pairs.
    tractorColliders.clear();
    for (engine::Collider* collider : root.gameObject().GetComponentsInChildren<engine::Collider>()) {
        tractorColliders.emplace_back(collider);
    }
    // Done before the glide, which brings the trailer close to the tractor, where contacts could
    // push the two apart.
    IgnoreVehicleCollisions(true);
    // The distance between the two hitch points moves the whole body: points at x = 10 and x = 9.6
    // shift the trailer by 0.4.
    const engine::Vector3 offset = attachPointCar->position() - attachPointTrailer->position();
    // The root is handed over because isAttached is still false during the glide, so Update may
    // meanwhile point vehicleEnterExit at another vehicle.
    attachRoutine = StartSequence(SmoothAttach(engine::Ref<engine::Transform>(root), offset));
}

// Works on each pair of a trailer and a tractor collider, so 4 and 10 of them make 40 calls. Empty
// entries on either side are skipped.
void AttachTrailerController::IgnoreVehicleCollisions(bool ignore) {
    for (const engine::Ref<engine::Collider>& own : trailerColliders) {
        if (!own) continue;
        for (const engine::Ref<engine::Collider>& theirs : tractorColliders) {
            if (theirs) engine::Physics::IgnoreCollision(*own, *theirs, ignore);
        }
    }
}

// Forced moves over a tenth of a second, one per physics step, so the eye meets the hitch point before the
// joint is made.
engine::Sequence AttachTrailerController::SmoothAttach(engine::Ref<engine::Transform> vehicleRoot,
                                                       engine::Vector3 offset) {
    const engine::Vector3 startPosition = trailerRigidbody->position();
    const engine::Vector3 targetPosition = startPosition + offset;
    float timer = 0.0f;
    do {
        timer += engine().time().fixedDeltaTime;
        // The clamp covers a last step that runs past the end: with steps of 0.04 s the timer
        // reads 0.04, 0.08 and 0.12, and the body is sent to 0.4, 0.8 and 1 of the way.
        trailerRigidbody->MovePosition(startPosition +
                                       (targetPosition - startPosition) * engine::math::Clamp01(timer / kGlideSeconds));
        co_await engine::NextPhysicsStep();
        // The trailer may be destroyed during the wait, so the body is tested before it is used
        // again.
        if (!trailerRigidbody) co_return;
    } while (timer < kGlideSeconds);
    trailerRigidbody->MovePosition(targetPosition);
    // Speed left over from the glide would otherwise be carried into the joint.
    trailerRigidbody->SetVelocity(engine::kVector3Zero);
    trailerRigidbody->SetAngularVelocity(engine::kVector3Zero);
    co_await DelayedAttach(vehicleRoot);
}

engine::Sequence AttachTrailerController::DelayedAttach(engine::Ref<engine::Transform> vehicleRoot) {
    co_await engine::NextPhysicsStep();
    // The towing vehicle went away during the glide: nothing to hitch to.
    if (!vehicleRoot || !trailerRigidbody || !vehicleRoot->gameObject().GetComponent<engine::Rigidbody>()) {
        // Undoes the switch made before the glide; without it the pairs would stay ignored
        // although nothing is hitched.
        IgnoreVehicleCollisions(false);
        co_return;
    }
    AddHitchJoint(*vehicleRoot);
    // Set only once the joint exists, since DetachTrailer needs both. From here on Update keeps
    // the tractor in vehicleEnterExit.
    isAttached = true;
    SetHitchedBody();
    SetShown(attachButton, false);
    SetShown(detachButton, true);
    liftCoroutine.Stop();
    // A trailer tilted by 8 degrees or more is not raised; its visual stays where stopping the
    // lift left it.
    if (trailerVisual && IsTrailerOnFlatGround()) StartLift(originalY + liftHeight);
    SwitchCameraToTrailer(true);
    // Keeps Update from switching the camera a second time.
    cameraAlreadySwitched = true;
    if (trailerDumpLift) {
        trailerDumpLift->IsTrailerAttached = true;
        HandOverLiftPlate(*vehicleRoot);
    }
    engine::log::Info("✅ Trailer attached smoothly.");
}

void AttachTrailerController::AddHitchJoint(engine::Transform& vehicleRoot) {
    auto& hitch = gameObject().AddComponent<engine::ConfigurableJoint>();
    hitch.connectedBody = vehicleRoot.gameObject().GetComponent<engine::Rigidbody>();
    // Turned off so that the connected anchor set below is the one used, not one worked out by the
    // engine.
    hitch.autoConfigureConnectedAnchor = false;
    // A local position is relative to the parent, so both anchors rely on each hitch point being a
    // direct child of the object that carries its body.
    hitch.anchor = attachPointTrailer->localPosition();
    hitch.connectedAnchor = attachPointCar ? attachPointCar->localPosition() : engine::kVector3Zero;
    // Locking all three directions holds the hitch points together; the angular settings below
    // decide how the trailer may turn about them.
    hitch.xMotion = hitch.yMotion = hitch.zMotion = engine::ConfigurableJointMotion::Locked;
    hitch.angularXMotion = engine::ConfigurableJointMotion::Free;
    hitch.angularYMotion = engine::ConfigurableJointMotion::Free;
    hitch.angularZMotion = engine::ConfigurableJointMotion::Limited;
    hitch.angularZLimit = kRollLimitDegrees;
    // A drawbar's universal joint: yaw about the tractor's vertical, pitch about the trailer's own axle, so a
    // trailer swung square behind the tractor (or further) still pitches over a crest and keeps its roll held.
    hitch.rotationOrder = engine::JointRotationOrder::YZX;
    // One spring and damper serves all the angular drives, with no upper limit on its force.
    const engine::JointDrive drive{springForce, springDamping, std::numeric_limits<float>::infinity()};
    hitch.angularXDrive = drive;
    hitch.angularYZDrive = drive;
    joint.Reset(&hitch);
}

void AttachTrailerController::SetHitchedBody() {
    engine::Rigidbody& body = *trailerRigidbody;
    body.mass = attachedMass;
    body.drag = attachDrag;
    body.angularDrag = attachAngularDrag;
    // Removes the rest lock on pitch and roll, which would keep the trailer from following slopes
    // behind the tractor.
    body.constraints = engine::kFreezeNone;
    SetCommonBodySettings(body, centerOfMassOffset);
    body.WakeUp();
}

void AttachTrailerController::HandOverLiftPlate(engine::Transform& vehicleRoot) {
    for (engine::Collider* collider : vehicleRoot.gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        // The collider's name is lowered before the search, so "LiftPatti_Left" matches too. The
        // first match is taken and ends the search.
        if (engine::text::ToLower(collider->gameObject().name()).find(kLiftPlateName) == std::string::npos) continue;
        trailerDumpLift->SetLiftPatti(collider);
        engine::log::Info("✅ LiftPatti assigned.");
        return;
    }
    engine::log::Warning("⚠️ No LiftPatti found.");
}

// ---- detaching ----

void AttachTrailerController::DetachTrailer() {
    // During the glide isAttached is still false, so a press then does nothing.
    if (!isAttached || !joint) return;
    engine().Destroy(*joint);
    joint.Reset();
    isAttached = false;
    cameraAlreadySwitched = false;
    IgnoreVehicleCollisions(false);
    SetShown(attachButton, true);
    SetShown(detachButton, false);
    liftCoroutine.Stop();
    // Returns to the height stored at the first frame, from wherever the lift stands now.
    if (trailerVisual) StartLift(originalY);
    if (engine::Rigidbody* body = trailerRigidbody.get()) {
        body->mass = detachedMass;
        body->drag = detachDrag;
        body->angularDrag = detachAngularDrag;
        body->interpolation = engine::RigidbodyInterpolation::Interpolate;
        body->collisionDetectionMode = engine::CollisionDetectionMode::ContinuousDynamic;
        body->constraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;
        body->SetVelocity(engine::kVector3Zero);
        body->SetAngularVelocity(engine::kVector3Zero);
        body->sleepThreshold = kSleepThreshold;
        body->WakeUp();
    }
    SetupTrailerPhysics();
    // vehicleEnterExit still names the tractor at this point, so the view goes back to that
    // vehicle.
    SwitchCameraToTrailer(false);
    if (trailerDumpLift) trailerDumpLift->IsTrailerAttached = false;
    engine::log::Info("❌ Trailer detached.");
}

// ---- visual lift and camera ----

void AttachTrailerController::StartLift(float toY) {
    liftCoroutine.Stop();
    liftCoroutine = StartSequence(LerpLift(trailerVisual->localPosition().y, toY));
}

engine::Sequence AttachTrailerController::LerpLift(float fromY, float toY) {
    float elapsed = 0.0f;
    while (elapsed < 1.0f) {
        // The lift takes 1 / liftSpeed seconds whatever its height: a speed of 2 gives half a
        // second. The speed must be above 0, or the loop would not end by itself.
        elapsed += engine().time().deltaTime * liftSpeed;
        if (!trailerVisual) co_return;
        // Sideways and lengthways the visual is put at fixedX and fixedZ, so these must match its
        // place or it jumps at the first step. Lifting from 0 to 0.5, an elapsed value of 0.4
        // gives a height of 0.2.
        trailerVisual->SetLocalPosition({fixedX, fromY + (toY - fromY) * engine::math::Clamp01(elapsed), fixedZ});
        co_await engine::NextFrame();
    }
    // Writes the target itself, free of rounding from the sum above.
    if (trailerVisual) trailerVisual->SetLocalPosition({fixedX, toY, fixedZ});
}

// The two directions take different routes: towards the trailer through its own switcher, and only
// with the player inside; back through the camera manager with the towing vehicle's settings.
// cameraAlreadySwitched is not touched here, so callers must keep it in step.
void AttachTrailerController::SwitchCameraToTrailer(bool toTrailer) {
    CameraManager* cameras = CameraManager::Instance(engine()).get();
    if (!cameras) return;
    if (toTrailer) {
        if (trailerCameraSwitcher && IsPlayerInMyVehicle()) trailerCameraSwitcher->SwitchCamera();
        return;
    }
    if (UniversalVehicleEnterExit* towing = vehicleEnterExit.get()) {
        cameras->SwitchToVehicleCamera(towing->vehicleTarget.get(), towing->cameraDistance, towing->cameraHeightOffset,
                                       towing->cameraRotationSensitivity, towing->cameraSmoothSpeed);
    }
}

void AttachTrailerController::Reflect(engine::TypeBuilder<AttachTrailerController>& type) {
    type.Field("trailerRigidbody", &AttachTrailerController::trailerRigidbody)
        .Field("attachPointTrailer", &AttachTrailerController::attachPointTrailer)
        .Field("attachButton", &AttachTrailerController::attachButton)
        .Field("detachButton", &AttachTrailerController::detachButton)
        .Field("trailerVisual", &AttachTrailerController::trailerVisual)
        .Field("liftHeight", &AttachTrailerController::liftHeight)
        .Field("liftSpeed", &AttachTrailerController::liftSpeed)
        .Field("fixedX", &AttachTrailerController::fixedX)
        .Field("fixedZ", &AttachTrailerController::fixedZ)
        .Field("springForce", &AttachTrailerController::springForce)
        .Field("springDamping", &AttachTrailerController::springDamping)
        .Field("centerOfMassOffset", &AttachTrailerController::centerOfMassOffset)
        .Field("attachedMass", &AttachTrailerController::attachedMass)
        .Field("detachedMass", &AttachTrailerController::detachedMass)
        .Field("attachDrag", &AttachTrailerController::attachDrag)
        .Field("attachAngularDrag", &AttachTrailerController::attachAngularDrag)
        .Field("detachDrag", &AttachTrailerController::detachDrag)
        .Field("detachAngularDrag", &AttachTrailerController::detachAngularDrag)
        .Field("trailerCameraSwitcher", &AttachTrailerController::trailerCameraSwitcher)
        .Field("trailerDumpLift", &AttachTrailerController::trailerDumpLift)
        .Method("AttachTrailer", &AttachTrailerController::AttachTrailer)
        .Method("DetachTrailer", &AttachTrailerController::DetachTrailer);
}

ENGINE_REGISTER_AS(AttachTrailerController, "AttachTrailerController")

}  // namespace game
