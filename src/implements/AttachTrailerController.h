// The trailer hitch on a trailer's root (which carries the trailer's rigid body): when the driven vehicle's
// hitch point is in the trailer's attach zone the attach button shows; pressing it glides the trailer onto the
// hitch in a tenth of a second and joins the two bodies with a configurable joint (pitch and yaw free about
// the hitch, roll held). Hitched, the trailer is light and free, its visual body is raised, the camera follows
// the trailer and the tipping bed learns of the tractor's lift plate; unhitched it is heavy, level, 0.05 m above
// the ground and can only turn about its vertical axis.
#pragma once

#include "implements/TrailerCameraSwitcher.h"
#include "implements/TrailerDumpLift.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace game {

class UniversalVehicleEnterExit;

class AttachTrailerController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AttachTrailerController, engine::Behaviour)

    // Name of the vehicle's hitch child and tag of the collider that marks it for the attach zone.
    static constexpr const char* AttachPointName = "TractorAttachPoint";
    // The hitch's roll limit, degrees either way. The joint's own default (45°) would let the trailer lean
    // freely; held at exactly 0 the roll stop made the parked pair statically overdetermined (the trailer's two
    // tyres, the tractor's four and a rigid hitch all fighting over one lean), and it crept. A few degrees of play,
    // like a real drawbar eye's, keep it upright on Bullet.
    static constexpr float kRollLimitDegrees = 3.0f;

    engine::Ref<engine::Rigidbody> trailerRigidbody;    // the trailer body; the one on this object when not set
    engine::Ref<engine::Transform> attachPointTrailer;  // the trailer's hitch eye, a direct child of the root
    engine::Ref<engine::GameObject> attachButton;
    engine::Ref<engine::GameObject> detachButton;
    engine::Ref<engine::Transform> trailerVisual;  // the visual body raised while hitched
    float liftHeight = 0.3f;                       // how far the visual body rises when hitched, metres
    float liftSpeed = 2.0f;                        // lift progress per second (a full move takes 1 / liftSpeed seconds)
    float fixedX = 0.0f;                           // local x and z the visual body is held at while it moves, metres
    float fixedZ = 0.0f;
    float springForce = 1500.0f;   // spring of the hitch's angular drives, N·m/rad
    float springDamping = 500.0f;  // damper of the hitch's angular drives, N·m·s/rad
    // The trailer's centre of mass in its own frame, metres (set as it is, not added).
    engine::Vector3 centerOfMassOffset{0.0f, -2.0f, 0.0f};
    float attachedMass = 500.0f;    // kg while hitched
    float detachedMass = 10000.0f;  // kg while unhitched
    float attachDrag = 0.05f;
    float attachAngularDrag = 0.05f;
    float detachDrag = 1.0f;
    float detachAngularDrag = 2.0f;
    engine::Ref<TrailerCameraSwitcher> trailerCameraSwitcher;
    engine::Ref<TrailerDumpLift> trailerDumpLift;

    // Bound to the attach and detach buttons in the scene.
    void AttachTrailer();
    void DetachTrailer();
    // The rest set-up: still, level, on the ground 0.05 m up, only yaw free.
    void SetupTrailerPhysics();
    // The trailer's up is within 8 degrees of the world's up.
    bool IsTrailerOnFlatGround() const;
    bool IsPlayerInMyVehicle() const;
    void SwitchCameraToTrailer(bool toTrailer);

    bool attached() const { return isAttached; }
    bool inAttachZone() const { return isInAttachZone; }
    engine::ConfigurableJoint* hitchJoint() const { return joint.get(); }
    // While unhitched, the vehicle the player is in; while hitched, the towing vehicle.
    UniversalVehicleEnterExit* vehicle() const;

    static void Reflect(engine::TypeBuilder<AttachTrailerController>& type);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Sequence SmoothAttach(engine::Ref<engine::Transform> vehicleRoot, engine::Vector3 offset);
    engine::Sequence DelayedAttach(engine::Ref<engine::Transform> vehicleRoot);
    engine::Sequence LerpLift(float fromY, float toY);
    void StartLift(float toY);
    void AddHitchJoint(engine::Transform& vehicleRoot);
    void SetHitchedBody();
    void HandOverLiftPlate(engine::Transform& vehicleRoot);
    void IgnoreVehicleCollisions(bool ignore);

    engine::Ref<UniversalVehicleEnterExit> vehicleEnterExit;
    engine::Ref<engine::Transform> attachPointCar;
    engine::Ref<engine::ConfigurableJoint> joint;
    bool isAttached = false;
    float originalY = 0.0f;
    engine::SequenceHandle liftCoroutine;
    engine::SequenceHandle attachRoutine;  // the glide and the joining step, while they run
    std::vector<engine::Ref<engine::Collider>> trailerColliders;
    std::vector<engine::Ref<engine::Collider>> tractorColliders;
    bool cameraAlreadySwitched = false;
    bool isInAttachZone = false;
};

}  // namespace game
