// Bullet's btRaycastVehicle fleet: chassis box above the centre of mass, the same wheels, spring and damper per
// unit mass as Bullet expects them, friction slip near our peak grip.
#include "platform/physics/RaycastVehicleFleet.h"

#include "platform/physics/internal/BulletMath.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

// Runs a benchmark fleet on Bullet's own raycast vehicles in a private Bullet world. The
// constructor builds the ground, one chassis shape shared by the fleet, and a body and vehicle per
// position; it also sets torque and steering once, and these stay in force. Step then advances the
// world, during which Bullet updates the vehicles as actions, and the two means read the chassis
// bodies afterwards. World owns everything through its members, and Bullet holds only raw pointers
// to them, so bodies and vehicles must leave the Bullet world before they are freed.
struct RaycastVehicleFleet::World {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btBoxShape> groundShape;
    std::unique_ptr<btRigidBody> ground;
    btBoxShape chassisBox{btVector3(0.9f, 0.3f, 2.0f)};
    btCompoundShape chassisShape;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRigidBody>> chassis;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    // Bodies and vehicles are declared after the Bullet world, so they are destroyed before it.
    // Without these removals its destructor would walk over freed bodies. The ground is null if
    // construction failed early.
    ~World() {
        for (auto& vehicle : vehicles) world.removeAction(vehicle.get());
        for (auto& body : chassis) world.removeRigidBody(body.get());
        if (ground) world.removeRigidBody(ground.get());
    }
};

RaycastVehicleFleet::RaycastVehicleFleet(const std::vector<Vector3>& positions, float groundSize,
                                         const RaycastVehicleSetup& setup)
    : world_(std::make_unique<World>()) {
    World& w = *world_;
    w.world.setGravity(btVector3(0, -9.81f, 0));
    w.groundShape = std::make_unique<btBoxShape>(btVector3(groundSize * 0.5f, 0.5f, groundSize * 0.5f));
    w.ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, w.groundShape.get()));
    // The box is 1 m thick, so a centre at y = -0.5 puts its top at y = 0.
    w.ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    w.world.addRigidBody(w.ground.get());

    // The box reaches from y = 0 to 0.6 in the body frame. Bullet takes the body's origin as the
    // centre of mass, which therefore lies at the underside of the box.
    w.chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), &w.chassisBox);
    btVector3 inertia;
    w.chassisShape.calculateLocalInertia(setup.mass, inertia);
    w.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&w.world);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies these by the chassis mass again: with the defaults, 35000 / 1500 gives
    // about 23.3 and 4500 / 1500 gives 3.
    tuning.m_suspensionStiffness = setup.spring / setup.mass;
    tuning.m_suspensionCompression = setup.damper / setup.mass;
    tuning.m_suspensionDamping = setup.damper / setup.mass;
    tuning.m_maxSuspensionTravelCm = setup.suspensionDistance * 100.0f;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionForce = 1e6f;

    for (const Vector3& p : positions) {
        btRigidBody::btRigidBodyConstructionInfo info(setup.mass, nullptr, &w.chassisShape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(p)));
        // Keeps Bullet from putting a slow chassis to sleep, which would drop its cost out of the
        // measurement.
        body->setActivationState(DISABLE_DEACTIVATION);
        w.world.addRigidBody(body.get());
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), w.raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are flagged as front wheels, so the setup's mounts must list the
            // front pair first; drive and steering below rely on the same order.
            btWheelInfo& wheel = vehicle->addWheel(ToBullet(setup.mounts[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   setup.suspensionDistance, setup.wheelRadius, tuning, i < 2);
            wheel.m_rollInfluence = 0.5f;
        }
        // Bullet's engine force is at the contact: torque / radius, on each rear wheel.
        const float force = setup.motorTorque / setup.wheelRadius;
        // With the defaults, 150 / 0.5 gives 300 N at each rear wheel.
        vehicle->applyEngineForce(force, 2);
        vehicle->applyEngineForce(force, 3);
        // Bullet steers positive to the left.
        const float steer = -setup.steerDegrees * 3.14159265f / 180.0f;
        vehicle->setSteeringValue(steer, 0);
        vehicle->setSteeringValue(steer, 1);
        w.world.addAction(vehicle.get());
        w.chassis.push_back(std::move(body));
        w.vehicles.push_back(std::move(vehicle));
    }
}

// Defaulted here because unique_ptr needs the complete World type to delete it.
RaycastVehicleFleet::~RaycastVehicleFleet() = default;

// With a substep limit of 0 Bullet takes dt itself as the step, whatever its length.
void RaycastVehicleFleet::Step(float dt) { world_->world.stepSimulation(dt, 0, dt); }

float RaycastVehicleFleet::MeanSpeed() const {
    // An empty fleet has a mean of 0 instead of a division by zero.
    if (world_->chassis.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& body : world_->chassis) sum += body->getLinearVelocity().length();
    return sum / static_cast<float>(world_->chassis.size());
}

float RaycastVehicleFleet::MeanHeight() const {
    if (world_->chassis.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& body : world_->chassis) sum += body->getCenterOfMassPosition().y();
    return sum / static_cast<float>(world_->chassis.size());
}

}  // namespace engine
