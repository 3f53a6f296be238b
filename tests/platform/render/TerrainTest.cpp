// Terrain: heights between samples, and the surface layer under a point.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Terrain.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.MakeCurrent();
        GameObject& object = engine.CreateObject("Ground");
        object.transform().SetPosition({-10, 2, -10});
        terrain = &object.AddComponent<Terrain>();
        terrain->size = {20, 10, 20};
    }
    Engine engine;
    Terrain* terrain = nullptr;
};

TEST_F(TerrainTest, HeightIsBilinearBetweenSamplesAndClampedOutside) {
    // 3 x 3 samples 10 m apart: a ridge along z at x = 0 (world), 0.5 of the 10 m scale high.
    ASSERT_TRUE(terrain->SetHeights(3, {0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0}));
    EXPECT_FLOAT_EQ(terrain->SampleHeight({0, 0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight({-5, 0, 3}), 2.5f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight({7.5f, 0, -9}), 1.25f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight({-50, 0, 0}), 0.0f);         // beyond the west edge
    EXPECT_NEAR(terrain->SampleNormal({-5, 0, 0}).x, -0.447f, 1e-3f);  // slope rising toward +x
    EXPECT_FALSE(terrain->SetHeights(3, {0, 1}));
    EXPECT_FLOAT_EQ(terrain->SampleHeight({0, 0, 0}), 5.0f) << "a bad map changes nothing";
}

TEST_F(TerrainTest, DominantLayerOfTheCellUnderAPoint) {
    // 2 x 2 cells of 10 m, three layers (dirt, grass, asphalt) per cell.
    ASSERT_TRUE(terrain->SetWeights(2, {
                                           0.2f, 0.7f, 0.1f,  // cell (0, 0): grass
                                           0.5f, 0.5f, 0.0f,  // cell (1, 0): a tie, the first (dirt) wins
                                           0.1f, 0.2f, 0.7f,  // cell (0, 1): asphalt
                                           0.0f, 0.0f, 0.0f,  // cell (1, 1): nothing painted, dirt
                                       }));
    struct Case {
        Vector3 point;
        int layer;
    } cases[] = {
        {{-5, 0, -5}, 1},        {{5, 0, -5}, 0},    {{-5, 0, 5}, 2},
        {{5, 0, 5}, 0},          {{-10, 0, -10}, 1},  // the terrain's own corner
        {{-0.01f, 0, 9.99f}, 2}, {{40, 0, -40}, 0},   // outside the map: the nearest edge cell (1, 0)
        {{-40, 0, 40}, 2},                            // outside the map: cell (0, 1)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain->DominantLayerAt(c.point), c.layer) << c.point.x << ", " << c.point.z;
    }
    const std::vector<float> weights = terrain->GetWeightsAt({-5, 0, -5});
    EXPECT_EQ(weights, (std::vector<float>{0.2f, 0.7f, 0.1f}));
}

TEST(TerrainFileTest, WrongMapSizesAreReportedAndIgnored) {
    Engine engine;
    engine.MakeCurrent();
    LogCapture capture;
    GameObject& object = engine.CreateObject("Ground");
    object.SetActive(false);
    auto& terrain = object.AddComponent<Terrain>();
    terrain.heightmapResolution = 3;
    terrain.heights = {0.1f, 0.2f};
    terrain.alphamapResolution = 1;
    terrain.weights = {1.0f};
    object.SetActive(true);
    EXPECT_TRUE(capture.ContainsFragment("Terrain 'Ground': height map has 2 samples, expected 3 x 3"));
    EXPECT_TRUE(capture.ContainsFragment("Terrain 'Ground': weight map has 1 values"));
    EXPECT_FLOAT_EQ(terrain.SampleHeight({1, 0, 1}), 0.0f);
    EXPECT_EQ(terrain.DominantLayerAt({1, 0, 1}), 0);
    EXPECT_EQ(terrain.mesh()->positions.size(), 4u);
}

}  // namespace
}  // namespace engine
