// The paint on a terrain's roads: edge lines just inside each edge, centre dashes following the centre line.
#include "platform/core/Engine.h"
#include "platform/render/RoadMarkings.h"
#include "platform/render/Terrain.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class RoadMarkingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.MakeCurrent();
        GameObject& object = engine.CreateObject("Ground");
        object.transform().SetPosition({-50, 0, -50});
        terrain = &object.AddComponent<Terrain>();
        terrain->size = {100, 10, 100};
    }
    // Edge-line and dash coverage (0..255) of the texel under world x, z, with 0.1 m texels.
    std::pair<int, int> PaintAt(const std::vector<std::uint8_t>& texels, float x, float z) const {
        const int column = static_cast<int>((x + 50.0f) / 0.1f);
        const int row = static_cast<int>((z + 50.0f) / 0.1f);
        const size_t at = (static_cast<size_t>(row) * kResolution + static_cast<size_t>(column)) * 2;
        return {texels[at], texels[at + 1]};
    }
    static constexpr int kResolution = 1000;
    Engine engine;
    Terrain* terrain = nullptr;
};

TEST_F(RoadMarkingsTest, NoRoadsNoPaint) {
    const std::vector<std::uint8_t> texels = road_markings::Build(*terrain, 64);
    ASSERT_EQ(texels.size(), 64u * 64u * 2u);
    for (std::uint8_t texel : texels) ASSERT_EQ(texel, 0);
}

TEST_F(RoadMarkingsTest, AStraightRoadHasEdgeLinesInsideItsEdgesAndDashedCentre) {
    // An 8 m road along z at x = 0, from z = -40 to 40.
    terrain->SetRoads({TerrainRoad{{{0.0f, -40.0f}, {0.0f, 40.0f}}, false, 8.0f}});
    const std::vector<std::uint8_t> texels = road_markings::Build(*terrain, kResolution);
    // Edge lines from 3.60 to 3.75 m either side; nothing at the edge itself or on the lanes.
    EXPECT_GT(PaintAt(texels, 3.67f, 5.0f).first, 200);
    EXPECT_GT(PaintAt(texels, -3.67f, 5.0f).first, 200);
    EXPECT_EQ(PaintAt(texels, 3.95f, 5.0f).first, 0);
    EXPECT_EQ(PaintAt(texels, 2.0f, 5.0f).first, 0);
    EXPECT_EQ(PaintAt(texels, 2.0f, 5.0f).second, 0);
    // Dashes from the road's start: paint 0..3 m along it, a gap 3..7 m, paint again from 7 m.
    const float start = -40.0f;
    EXPECT_GT(PaintAt(texels, 0.01f, start + 1.5f).second, 100);
    EXPECT_EQ(PaintAt(texels, 0.01f, start + 5.0f).second, 0);
    EXPECT_GT(PaintAt(texels, 0.01f, start + 8.5f).second, 100);
    EXPECT_EQ(PaintAt(texels, 1.0f, start + 1.5f).second, 0) << "the dash is narrow";
    // Beyond the road's end, no paint.
    EXPECT_EQ(PaintAt(texels, 0.01f, 45.0f).second, 0);
}

TEST_F(RoadMarkingsTest, TheCentreLineFollowsABend) {
    // A right-angle bend: along +z, then along +x.
    terrain->SetRoads({TerrainRoad{{{0.0f, -30.0f}, {0.0f, 0.0f}, {30.0f, 0.0f}}, false, 8.0f}});
    const std::vector<std::uint8_t> texels = road_markings::Build(*terrain, kResolution);
    // The distance along runs on round the bend: 6.5 m into the second leg is 36.5 m along, in the dash from 35
    // to 38 m.
    EXPECT_GT(PaintAt(texels, 6.5f, 0.01f).second, 100);
    EXPECT_GT(PaintAt(texels, 0.01f, -30.0f + 22.5f).second, 100) << "22.5 m along: the dash from 21 to 24 m";
    EXPECT_GT(PaintAt(texels, 10.0f, 3.67f).first, 200) << "the edge line turns with the road";
}

}  // namespace
}  // namespace engine
