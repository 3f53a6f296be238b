// The road's route: corners rounded to arcs that keep the road's length and bend as the radius says, places
// found on it (station along, offset to the right), and the village's route on its painted asphalt.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "world/RoadRoute.h"
#include "world/RoundedPath.h"
#include "world/TerrainShaper.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace game {
namespace {

using engine::Vector2;

constexpr float kPi = 3.14159265f;

float Length(const std::vector<Vector2>& line, bool loop) {
    float total = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
    if (loop && line.size() > 1) total += glm::length(line.front() - line.back());
    return total;
}

// A 100 m square loop, anticlockwise seen from above (x right, z up the page).
const std::vector<Vector2> kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST(RoundedPathTest, CornersBecomeArcsOfTheRadiusAndTheRestStaysAsWritten) {
    struct Case {
        float radius;
        float length;  // of the rounded loop: four sides shortened by 2r, four quarter circles
    };
    const Case cases[] = {
        {0.0f, 400.0f},                              // sharp: the points as written
        {20.0f, 4.0f * 60.0f + 2.0f * kPi * 20.0f},  // quarter arcs of 20 m
        {80.0f, 4.0f * 0.0f + 2.0f * kPi * 50.0f},   // too big: the largest arc that fits (half a side)
    };
    for (const Case& c : cases) {
        const std::vector<Vector2> line = RoundedPath::Build(kSquare, true, c.radius, 0.5f);
        EXPECT_NEAR(Length(line, true), c.length, c.length * 0.002f) << "radius " << c.radius;
        // Every point of the arcs lies `radius` from its corner's centre: none cuts inside the fitted circle.
        const float fitted = std::min(c.radius, 50.0f);
        if (fitted > 0.0f) {
            for (const Vector2& p : line) {
                if (p.x < fitted && p.y < fitted) {
                    EXPECT_NEAR(glm::length(p - Vector2(fitted, fitted)), fitted, 0.01f);
                }
            }
        }
    }
}

TEST(RoundedPathTest, AnOpenPathKeepsItsEnds) {
    const std::vector<Vector2> open{{0, 0}, {50, 0}, {50, 50}};
    const std::vector<Vector2> line = RoundedPath::Build(open, false, 10.0f);
    ASSERT_GE(line.size(), 4u);
    EXPECT_EQ(line.front(), open.front());
    EXPECT_EQ(line.back(), open.back());
}

struct RouteRig {
    RouteRig() {
        engine::GameObject& road = engine.CreateObject("Road");
        shaper = &road.AddComponent<TerrainShaper>();
        TerrainPath path;
        path.points = kSquare;
        path.loop = true;
        path.cornerRadius = 20.0f;
        shaper->paths.push_back(path);
        route = &road.AddComponent<RoadRoute>();
    }
    engine::Engine engine;
    TerrainShaper* shaper = nullptr;
    RoadRoute* route = nullptr;
};

TEST(RoadRouteTest, PlacesAreFoundAlongTheRoadWithTheirOffsetToTheRight) {
    RouteRig rig;
    RoadRoute& route = *rig.route;
    ASSERT_TRUE(route.IsValid());
    EXPECT_NEAR(route.length(), 4.0f * 60.0f + 2.0f * kPi * 20.0f, 1.0f);
    // Travelling along +x on the first side, the right is -z (seen from above, facing +x).
    const RoutePlace onSide = route.Locate({50.0f, -3.0f});
    EXPECT_NEAR(onSide.lateral, 3.0f, 0.05f);
    EXPECT_NEAR(glm::length(route.PointAt(onSide.station) - Vector2(50.0f, 0.0f)), 0.0f, 0.05f);
    EXPECT_NEAR(route.TangentAt(onSide.station).x, 1.0f, 1e-3f);
    EXPECT_NEAR(route.RightAt(onSide.station).y, -1.0f, 1e-3f);
    // Inside the loop is to the left: a point 2 m inside reads -2.
    EXPECT_NEAR(route.Locate({50.0f, 2.0f}).lateral, -2.0f, 0.05f);
    // A local search near the last place finds the same place.
    const RoutePlace near = route.Locate({50.0f, -3.0f}, onSide.station + 5.0f, 20.0f);
    EXPECT_NEAR(near.station, onSide.station, 0.05f);
    // Straights are straight, corners bend at 1 / radius.
    EXPECT_NEAR(route.CurvatureAt(onSide.station), 0.0f, 1e-3f);
    const float cornerMiddle =
        route.Locate({100.0f - 20.0f + 20.0f * std::sqrt(0.5f), 20.0f - 20.0f * std::sqrt(0.5f)}).station;
    EXPECT_NEAR(route.CurvatureAt(cornerMiddle), 1.0f / 20.0f, 0.005f);
    // Stations wrap round the loop and the shorter way between two is taken.
    EXPECT_NEAR(route.Advance(route.length() - 1.0f, 3.0f), 2.0f, 1e-3f);
    EXPECT_NEAR(route.Between(route.length() - 1.0f, 2.0f), 3.0f, 1e-3f);
    EXPECT_NEAR(route.Between(2.0f, route.length() - 1.0f), -3.0f, 1e-3f);
}

TEST(RoadRouteTest, ARouteWithoutARoadIsEmptyAndSaysSo) {
    engine::Engine engine;
    RoadRoute& route = engine.CreateObject("Nowhere").AddComponent<RoadRoute>();
    EXPECT_FALSE(route.IsValid());
    EXPECT_EQ(route.length(), 0.0f);
    EXPECT_EQ(route.Locate({10.0f, 10.0f}).station, 0.0f);
}

}  // namespace
}  // namespace game
