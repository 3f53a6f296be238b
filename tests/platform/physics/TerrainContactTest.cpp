// Contacts with the terrain: what the cheap tests leave out must be what could not touch it anyway. A body
// dropped onto the terrain from any height lands on it; a child collider that excludes the terrain's layer
// passes through the terrain but still meets everything else.
#include "PhysicsFixture.h"
#include "platform/physics/TerrainCollider.h"

#include <cmath>
#include <vector>

namespace physicstest {
namespace {

constexpr int kTerrainLayer = 11;

class TerrainContactTest : public PhysicsFixture {
protected:
    // A 100 m square of terrain whose surface is a gentle bump field around y = 0, on its own layer.
    TerrainCollider& Land() {
        GameObject& land = engine.CreateObject("Land");
        land.SetLayer(kTerrainLayer);
        land.transform().SetPosition({-50.0f, 0.0f, -50.0f});
        std::vector<float> heights(51 * 51);
        for (int z = 0; z < 51; ++z) {
            for (int x = 0; x < 51; ++x) heights[z * 51 + x] = 0.1f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
        }
        auto& terrain = land.AddComponent<TerrainCollider>();
        terrain.SetHeights(51, 51, 2.0f, std::move(heights));
        return terrain;
    }
};

// Dropped from high (the whole box far above the terrain for many steps; not so high that it falls through in
// one step, which no discrete test catches) and from just above it, with a
// sideways drift so it lands where the bumps are: it always comes to rest on the surface, never through it.
TEST_F(TerrainContactTest, ABoxDroppedFromAnyHeightLandsOnTheSurface) {
    const TerrainCollider& terrain = Land();
    for (const float height : {0.62f, 3.0f, 10.0f}) {
        Rigidbody& box = Box({2.0f, height, 3.0f}, 10.0f, {1.0f, 1.0f, 1.0f}, "Dropped");
        box.SetVelocity({1.5f, 0.0f, 0.0f});
        Run(6.0f);
        float ground = 0.0f;
        ASSERT_TRUE(terrain.SampleHeight(box.position(), ground));
        EXPECT_NEAR(box.position().y - ground, 0.5f, 0.12f) << "dropped from " << height << " m";
        engine.Destroy(box.gameObject());
        Run(kStep);
    }
}

// A body of two boxes: the lower one excludes the terrain's layer, the upper one does not. On the terrain the
// body sinks until the upper box rests on it; on a box of the default layer the lower box holds it up.
TEST_F(TerrainContactTest, AChildExcludingTheTerrainLayerPassesThroughTheTerrainButNotThroughABox) {
    Land();
    Ground(0.0f, {4.0f, 1.0f, 4.0f}, 0.0f, "Plinth").transform().SetPosition({30.0f, 1.5f, 30.0f});  // top at 2 m
    const auto makeBody = [this](const Vector3& at, const std::string& name) -> Rigidbody& {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetPosition(at);
        auto& upper = object.AddComponent<BoxCollider>();
        upper.size = {1.0f, 0.4f, 1.0f};
        upper.center = {0.0f, 1.0f, 0.0f};
        auto& lower = object.AddComponent<BoxCollider>();
        lower.size = {0.6f, 0.6f, 0.6f};
        lower.center = {0.0f, 0.3f, 0.0f};
        lower.excludeLayers = 1u << kTerrainLayer;
        auto& body = object.AddComponent<Rigidbody>();
        body.mass = 20.0f;
        return body;
    };
    Rigidbody& onTerrain = makeBody({0.0f, 1.5f, 0.0f}, "OnTerrain");
    Rigidbody& onPlinth = makeBody({30.0f, 3.0f, 30.0f}, "OnPlinth");
    Run(4.0f);
    // The upper box's bottom (0.8 m above the origin) rests on the terrain near y = 0.
    EXPECT_NEAR(onTerrain.position().y, -0.8f, 0.15f);
    // The lower box's bottom (the origin) rests on the plinth's top.
    EXPECT_NEAR(onPlinth.position().y, 2.0f, 0.05f);
}

}  // namespace
}  // namespace physicstest
