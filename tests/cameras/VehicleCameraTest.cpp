// The third-person orbit camera and the first-person cab camera: placement, drags and blocked touches.
#include "cameras/FirstPersonVehicleCamera.h"
#include "cameras/ThirdPersonCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A world with input, the event system and one button in the lower-right corner (at 1700, 200 px).
class CameraWorld : public ::testing::Test {
protected:
    CameraWorld() {
        engine::log::SetConsoleEnabled(false);
        engine::GameObject& canvas = world.CreateObject("DrivingCanvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::GameObject& button = world.CreateObject("BrakeButton", &canvas.transform());
        auto& rect = button.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = {740.0f, -340.0f};
        rect.sizeDelta = {200.0f, 200.0f};
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>();
        vehicle = &world.CreateObject("Vehicle").transform();
        vehicle->SetPosition({10.0f, 0.0f, 20.0f});
    }
    ~CameraWorld() override { engine::log::SetConsoleEnabled(true); }

    void Frame() { world.Frame(kDt); }
    void Touch(int id, engine::TouchPhase phase, engine::Vector2 at) {
        input.InjectTouch(id, phase, at);
        Frame();
    }
    // A drag from `from` by `by` pixels over two frames, then lifted.
    void Drag(int id, engine::Vector2 from, engine::Vector2 by) {
        Touch(id, engine::TouchPhase::Began, from);
        Touch(id, engine::TouchPhase::Moved, from + by);
        Touch(id, engine::TouchPhase::Ended, from + by);
    }

    engine::Engine world;
    engine::Input& input = world.AddSubsystem<engine::Input>();
    engine::EventSystem& events = world.AddSubsystem<engine::EventSystem>();
    engine::Transform* vehicle = nullptr;
};

class OrbitCamera : public CameraWorld {
protected:
    OrbitCamera() { orbit = &world.CreateObject("VehicleCameraThirdPerson").AddComponent<ThirdPersonCamera>(); }
    engine::Vector3 FromTarget() const { return orbit->transform().position() - vehicle->position(); }
    ThirdPersonCamera* orbit = nullptr;
};

TEST_F(OrbitCamera, WorkedPlacements) {
    orbit->followVehicle = false;  // the plain orbit: only drags turn it
    // Default offset (0, 2, -6) at pitch 20, heading 0: 3.93 m above and 4.95 m behind along world -z.
    orbit->SetTarget(vehicle);
    Frame();
    engine::Vector3 d = FromTarget();
    EXPECT_NEAR(d.y, 3.93f, 0.005f);
    EXPECT_NEAR(d.z, -4.95f, 0.005f);
    EXPECT_NEAR(d.x, 0.0f, 1e-4f);
    // Aimed at the point 1.5 m above the target, with world up.
    const engine::Vector3 aim =
        glm::normalize(vehicle->position() + engine::Vector3{0, 1.5f, 0} - orbit->transform().position());
    EXPECT_GT(glm::dot(orbit->transform().forward(), aim), 0.99999f);
    EXPECT_NEAR(orbit->transform().right().y, 0.0f, 1e-5f);

    // The manager's offset (0, 3, -6) at a heading of 90: 4.87 m above, 4.61 m behind along world -x.
    vehicle->SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    orbit->SetTarget(vehicle);
    orbit->offset = {0.0f, 3.0f, -6.0f};
    Frame();
    d = FromTarget();
    EXPECT_NEAR(d.y, 4.87f, 0.005f);
    EXPECT_NEAR(d.x, -4.61f, 0.005f);
    EXPECT_NEAR(d.z, 0.0f, 1e-4f);

    // The yaw is world-relative: the vehicle turning does not swing the camera round.
    vehicle->SetRotation(engine::math::Euler(0.0f, 150.0f, 0.0f));
    Frame();
    EXPECT_NEAR(FromTarget().x, -4.61f, 0.005f);

    orbit->SetZoom(4.0f);
    EXPECT_EQ(orbit->offset.z, -4.0f);
    orbit->SetZoom(-4.0f);
    EXPECT_EQ(orbit->offset.z, -4.0f);
}

// As a chase camera it swings behind where the target points (a vehicle reversing keeps it behind its tail),
// 1.5 s after the last drag, eased to within a few degrees in about half a second; a drag turns it at once.
TEST_F(OrbitCamera, ChaseSwingsBehindTheHeadingOnceLeftAloneForADelay) {
    orbit->SetTarget(vehicle);
    vehicle->SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    for (int i = 0; i < 30; ++i) Frame();  // a new target is followed at once: half a second
    EXPECT_NEAR(orbit->yaw(), 90.0f, 5.0f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(orbit->yaw(), 90.0f, 0.5f);

    const float dragged = orbit->yaw() - 40.0f;
    Drag(1, {800.0f, 600.0f}, {-200.0f, 0.0f});  // 40 degrees to the left, at once
    EXPECT_NEAR(orbit->yaw(), dragged, 0.01f);
    vehicle->SetRotation(engine::math::Euler(0.0f, -170.0f, 0.0f));  // turned on round past the back
    for (int i = 0; i < 85; ++i) Frame();                            // 1.42 s: still waiting
    EXPECT_NEAR(orbit->yaw(), dragged, 0.01f);
    for (int i = 0; i < 60; ++i) Frame();
    // The shorter way round, from 50 up to 190, the same heading as -170.
    EXPECT_NEAR(orbit->yaw(), 190.0f, 1.0f);
}

// Something solid between the vehicle and where the camera would stand pulls the camera in front of it along
// the same line, still aimed at the same point; a body in the way (a trailer) does not, nor does open air.
TEST_F(OrbitCamera, StaticGeometryInTheWayPullsTheCameraInFrontOfIt) {
    auto& physics = world.AddSubsystem<engine::PhysicsWorld>();
    struct Case {
        const char* what;
        engine::Vector3 centre, size;  // of a box, world space, metres
        bool isBody;
        bool pullsIn;
    };
    // The target stands at (10, 0, 20); the camera wants (10, 3.93, 15.05), looking at (10, 1.5, 20).
    const Case cases[] = {
        {"a wall behind the vehicle", {10.0f, 2.0f, 17.0f}, {8.0f, 8.0f, 0.4f}, false, true},
        {"a hillside rising behind", {10.0f, 0.0f, 10.0f}, {20.0f, 10.0f, 12.0f}, false, true},
        {"a wall just off the view line, within the near plane's width",
         {10.32f, 2.0f, 17.0f},
         {0.1f, 8.0f, 0.4f},
         false,
         true},
        {"a trailer riding behind", {10.0f, 1.0f, 17.0f}, {2.0f, 2.0f, 3.0f}, true, false},
        {"a wall beside the view, clear of it", {13.0f, 2.0f, 17.0f}, {0.4f, 8.0f, 8.0f}, false, false},
    };
    orbit->SetTarget(vehicle);
    Frame();
    const engine::Vector3 lookAt = vehicle->position() + engine::Vector3{0.0f, 1.5f, 0.0f};
    const engine::Vector3 wanted = orbit->transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& box = world.CreateObject("Obstacle");
        box.transform().SetPosition(c.centre);
        if (c.isBody) box.AddComponent<engine::Rigidbody>().isKinematic = true;
        box.AddComponent<engine::BoxCollider>().size = c.size;
        Frame();
        const engine::Vector3 at = orbit->transform().position();
        if (c.pullsIn) {
            EXPECT_LT(glm::distance(at, lookAt), glm::distance(wanted, lookAt) - 0.5f);
            EXPECT_NEAR(glm::dot(glm::normalize(at - lookAt), glm::normalize(wanted - lookAt)), 1.0f, 1e-4f);
            EXPECT_TRUE(physics.OverlapSphere(at, 0.15f).empty()) << "the camera stands outside the obstacle";
        } else {
            EXPECT_LT(glm::distance(at, wanted), 1e-4f);
        }
        EXPECT_GT(glm::dot(orbit->transform().forward(), glm::normalize(lookAt - at)), 0.99999f);
        world.Destroy(box);
        Frame();
        EXPECT_LT(glm::distance(orbit->transform().position(), wanted), 1e-4f) << "back out with the way clear";
    }
}

TEST_F(OrbitCamera, DragsTurnWithinThePitchLimitsAndUiTouchesStayBlocked) {
    orbit->SetTarget(vehicle);
    Drag(1, {800.0f, 600.0f}, {50.0f, 0.0f});  // right: yaw += 50 * 0.2
    EXPECT_NEAR(orbit->yaw(), 10.0f, 1e-4f);
    Drag(1, {800.0f, 600.0f}, {0.0f, 1000.0f});  // far up: pitch goes down to its floor
    EXPECT_EQ(orbit->pitch(), 10.0f);
    Drag(1, {800.0f, 900.0f}, {0.0f, -1000.0f});
    EXPECT_EQ(orbit->pitch(), 60.0f);

    // A drag that starts on the button never rotates, even out over open screen; it is freed when it ends.
    Touch(2, engine::TouchPhase::Began, {1700.0f, 200.0f});
    Touch(2, engine::TouchPhase::Moved, {1000.0f, 500.0f});
    Touch(2, engine::TouchPhase::Moved, {900.0f, 500.0f});
    EXPECT_NEAR(orbit->yaw(), 10.0f, 1e-4f);
    Touch(2, engine::TouchPhase::Ended, {900.0f, 500.0f});

    // Two fingers moving at once: only the first in the list turns the camera.
    Touch(3, engine::TouchPhase::Began, {500.0f, 500.0f});
    Touch(4, engine::TouchPhase::Began, {600.0f, 500.0f});
    input.InjectTouch(3, engine::TouchPhase::Moved, {510.0f, 500.0f});
    input.InjectTouch(4, engine::TouchPhase::Moved, {700.0f, 500.0f});
    Frame();
    EXPECT_NEAR(orbit->yaw(), 12.0f, 1e-4f);
}

TEST_F(OrbitCamera, TargetOnTheCameraItselfIsRefusedWithOneWarningAndTheCameraStays) {
    engine::Transform& carried = world.CreateObject("Carried", &orbit->transform()).transform();
    for (engine::Transform* self : {&orbit->transform(), &carried}) {
        SCOPED_TRACE(self->gameObject().name());
        engine::LogCapture capture;
        orbit->transform().SetPosition({1.0f, 2.0f, 3.0f});
        orbit->target.Reset(self);
        for (int i = 0; i < 100; ++i) Frame();
        EXPECT_EQ(orbit->transform().position(), engine::Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_LE(capture.Count("ThirdPersonCamera on 'VehicleCameraThirdPerson': the target is the camera itself or "
                                "below it; the camera stays where it is"),
                  1u);
    }
}

TEST_F(OrbitCamera, WithoutATargetItStaysAndReadsNoTouches) {
    orbit->transform().SetPosition({1.0f, 2.0f, 3.0f});
    Drag(1, {800.0f, 600.0f}, {50.0f, 0.0f});
    EXPECT_EQ(orbit->transform().position(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(orbit->yaw(), 0.0f);
}

}  // namespace

// Moves its object in the late frame step, as a vehicle's own late work would.
class LateMover : public engine::Behaviour {
public:
    ENGINE_COMPONENT(LateMover, engine::Behaviour)
protected:
    void LateUpdate() override { transform().Translate({1.0f, 0.0f, 0.0f}, true); }
};
ENGINE_REGISTER_AS(LateMover, "LateMover")

namespace {

// The orbit camera, though created first, places itself after an ordinary component moved the target.
TEST_F(OrbitCamera, LateStepRunsAfterOrdinaryComponents) {
    EXPECT_GT(ThirdPersonCamera::StaticType().executionOrder, 0);
    vehicle->gameObject().AddComponent<LateMover>();
    orbit->SetTarget(vehicle);
    Frame();
    Frame();
    EXPECT_NEAR(FromTarget().x, 0.0f, 1e-4f);
}

class CabCamera : public CameraWorld {
protected:
    CabCamera() {
        seat = &world.CreateObject("SeatCamera", vehicle).transform();
        seat->SetLocalPosition({0.0f, 2.0f, 0.5f});
        cab = &world.CreateObject("FirstPersonCamera").AddComponent<FirstPersonVehicleCamera>();
        cab->seatMountPoint = seat;
    }
    // Settles the smoothed rotation.
    void Settle() {
        for (int i = 0; i < 120; ++i) Frame();
    }
    engine::Transform* seat = nullptr;
    FirstPersonVehicleCamera* cab = nullptr;
};

TEST_F(CabCamera, PitchLimitsAndSeatRelativeView) {
    Drag(1, {800.0f, 500.0f}, {0.0f, 1000.0f});  // up: looks up to -35
    EXPECT_EQ(cab->pitch(), -35.0f);
    Drag(1, {800.0f, 900.0f}, {0.0f, -1000.0f});  // down: to 50
    EXPECT_EQ(cab->pitch(), 50.0f);
    Drag(1, {800.0f, 500.0f}, {0.0f, 50.0f / 0.15f * 1.0f});  // back to level
    EXPECT_NEAR(cab->pitch(), 0.0f, 1e-3f);
    Drag(1, {200.0f, 500.0f}, {2400.0f, 0.0f});  // a full turn and more: yaw is unbounded
    EXPECT_NEAR(cab->yaw(), 360.0f, 1e-3f);
    Drag(1, {200.0f, 500.0f}, {600.0f, 0.0f});
    EXPECT_NEAR(cab->yaw(), 450.0f, 1e-3f);  // looking right within the cab

    // The vehicle turns; with no touch the view stays fixed relative to the cab.
    vehicle->SetRotation(engine::math::Euler(0.0f, 40.0f, 0.0f));
    Settle();
    EXPECT_NEAR(glm::length(cab->transform().position() - seat->position()), 0.0f, 1e-5f);
    const engine::Vector3 expected = engine::math::Rotate(seat->rotation(), engine::kVector3Right);
    EXPECT_GT(glm::dot(cab->transform().forward(), expected), 0.9999f);

    // A drag that starts on a control does not turn the view.
    Drag(2, {1700.0f, 200.0f}, {-600.0f, 0.0f});
    EXPECT_NEAR(cab->yaw(), 450.0f, 1e-3f);
}

TEST_F(CabCamera, RotationIsSmoothedPositionIsNot) {
    vehicle->SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    Frame();
    EXPECT_EQ(cab->transform().position(), seat->position());
    // One frame at 60 fps with smoothing 10 covers about a sixth of the 90 degree turn.
    EXPECT_NEAR(engine::math::Angle(cab->transform().rotation(), seat->rotation()), 75.0f,
                1.5f);  // normalised lerp, not exactly linear in angle
}

TEST_F(CabCamera, WithoutASeatItNeitherMovesNorLooks) {
    cab->seatMountPoint.Reset();
    cab->transform().SetPosition({5.0f, 5.0f, 5.0f});
    Drag(1, {800.0f, 500.0f}, {100.0f, 0.0f});
    EXPECT_EQ(cab->transform().position(), engine::Vector3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(cab->yaw(), 0.0f);
}

}  // namespace
}  // namespace game
