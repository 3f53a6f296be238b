// The seated figure: it takes the world pose of its seat in every frame step, whatever hierarchy either sits in,
// and stays where it is without a seat.
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "player/FakePlayerVisual.h"

#include <gtest/gtest.h>

namespace game {
namespace {

bool Near(const engine::Vector3& a, const engine::Vector3& b) { return glm::length(a - b) < 1e-4f; }

TEST(FakePlayerVisualTest, TheFigureTakesItsSeatsWorldPoseEachFrameAndStaysPutWithoutOne) {
    engine::Engine world;
    // A seat below a turned, moved vehicle; the figure below an unrelated, turned parent.
    engine::GameObject& vehicle = world.CreateObject("Vehicle");
    vehicle.transform().SetPositionAndRotation({10.0f, 0.0f, -4.0f}, engine::math::Euler({0.0f, 90.0f, 0.0f}));
    engine::GameObject& seat = world.CreateObject("Seat", &vehicle.transform());
    seat.transform().SetLocalPosition({0.0f, 1.2f, -0.5f});
    engine::GameObject& holder = world.CreateObject("Holder");
    holder.transform().SetPositionAndRotation({-3.0f, 2.0f, 0.0f}, engine::math::Euler({0.0f, -30.0f, 10.0f}));
    engine::GameObject& figure = world.CreateObject("Figure", &holder.transform());
    auto& visual = figure.AddComponent<FakePlayerVisual>();
    visual.seatTransform.Reset(&seat.transform());

    world.Frame(0.02f);
    EXPECT_TRUE(Near(figure.transform().position(), seat.transform().position()));
    EXPECT_TRUE(Near(figure.transform().position(), {9.5f, 1.2f, -4.0f}));  // 0.5 m behind the seat's vehicle
    EXPECT_GT(std::abs(glm::dot(figure.transform().rotation(), seat.transform().rotation())), 0.9999f);

    // The vehicle drives on and turns: the figure follows at the next frame step.
    vehicle.transform().SetPositionAndRotation({20.0f, 0.5f, 3.0f}, engine::math::Euler({5.0f, 180.0f, 0.0f}));
    world.Frame(0.02f);
    EXPECT_TRUE(Near(figure.transform().position(), seat.transform().position()));
    EXPECT_GT(std::abs(glm::dot(figure.transform().rotation(), seat.transform().rotation())), 0.9999f);

    // The seat gone (the vehicle destroyed): the figure keeps its last pose.
    const engine::Vector3 last = figure.transform().position();
    world.Destroy(vehicle);
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_TRUE(Near(figure.transform().position(), last));
}

}  // namespace
}  // namespace game
