// Tyre smoke: the slip and speed rule, the dominant terrain layer, the asphalt material names, and a real
// vehicle sliding across grass onto asphalt, whose smoke keeps its surface until it has died out.
#include "effects/RealisticTyreSmoke.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ParticleSystem;

constexpr float kDt = 1.0f / 60.0f;

TEST(TyreSmoke, AWheelSmokesWhenItSlipsOrSpinsInTheAirWhileTheBodyMoves) {
    struct Case {
        bool grounded;
        float forwardSlip, sidewaysSlip, rpm, speed;
        bool slipping, spinningInAir;
    };
    const Case cases[] = {
        {true, 0.1f, 0.1f, 0.0f, 5.0f, false, false},       // light slip
        {true, 0.125f, -0.125f, 0.0f, 5.0f, false, false},  // combined exactly at the threshold 0.25
        {true, 0.13f, -0.13f, 0.0f, 5.0f, true, false},     // just above it (signs do not cancel)
        {true, -0.8f, 0.0f, 0.0f, 5.0f, true, false},       // wheelspin or a locked wheel
        {true, 0.9f, 0.9f, 0.0f, 0.49f, false, false},      // creeping: no smoke however large the slip
        {true, 0.9f, 0.9f, 0.0f, 0.5f, true, false},        // at the speed floor
        {true, 0.9f, 0.9f, 0.0f, 0.0f, false, false},       // at rest
        {false, 0.9f, 0.9f, 150.0f, 5.0f, false, false},    // in the air the slip does not count
        {false, 0.0f, 0.0f, -250.0f, 5.0f, false, true},    // a fast spin in the air, either way
        {false, 0.0f, 0.0f, 250.0f, 0.3f, false, false},    // ... but not while the body stands
        {true, 0.0f, 0.0f, 900.0f, 5.0f, false, false},     // spin on the ground is the slip's business
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealisticTyreSmoke::IsSlipping(c.grounded, c.forwardSlip, c.sidewaysSlip, c.speed, 0.25f), c.slipping)
            << c.forwardSlip << " " << c.sidewaysSlip << " at " << c.speed;
        EXPECT_EQ(RealisticTyreSmoke::IsSpinningInAir(c.grounded, c.rpm, c.speed), c.spinningInAir)
            << c.rpm << " at " << c.speed;
    }
}

struct SurfaceRig {
    SurfaceRig() {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::RenderSystem>();
        vehicle = &world.CreateObject("Vehicle");
        smoke = &vehicle->AddComponent<RealisticTyreSmoke>();
        smoke->dirtSmokePrefab = &Template("Dirt");
        smoke->grassSmokePrefab = &Template("Grass");
        smoke->asphaltSmokePrefab = &Template("Asphalt");
    }
    ~SurfaceRig() { engine::log::SetConsoleEnabled(true); }
    engine::GameObject& Template(const std::string& name) {
        engine::GameObject& root = world.CreateTemplate(name);
        auto& particles = root.AddComponent<ParticleSystem>();
        particles.playOnAwake = false;
        particles.startLifetime = 0.3f;
        particles.rateOverTime = 60.0f;
        return root;
    }
    engine::Engine world;
    engine::GameObject* vehicle = nullptr;
    RealisticTyreSmoke* smoke = nullptr;
};

TEST(TyreSmoke, TheDominantLayerOfOneMapCellChoosesTheSmoke) {
    SurfaceRig rig;
    EXPECT_EQ(rig.smoke->GetTerrainTextureIndex({3.0f, 0.0f, 3.0f}), 0) << "no terrain: dirt";
    engine::GameObject& ground = rig.world.CreateObject("Ground");
    ground.transform().SetPosition({-10.0f, 0.0f, -10.0f});
    auto& terrain = ground.AddComponent<engine::Terrain>();
    terrain.size = {20.0f, 5.0f, 20.0f};
    // Cells of 10 m: (column 0, row 0), (1, 0), (0, 1), (1, 1); dirt, grass, asphalt weights.
    ASSERT_TRUE(terrain.SetWeights(2, {0.2f, 0.7f, 0.1f, 0.5f, 0.5f, 0.0f, 0.1f, 0.2f, 0.7f, 0.0f, 0.0f, 0.0f}));
    rig.smoke->terrain = &terrain;
    struct Case {
        engine::Vector3 at;
        int index;
        engine::GameObject* smoke;
    };
    const Case cases[] = {
        {{-5.0f, 0.0f, -5.0f}, 1, rig.smoke->grassSmokePrefab.get()},     // (0.2, 0.7, 0.1): grass
        {{5.0f, 0.0f, -5.0f}, 0, rig.smoke->dirtSmokePrefab.get()},       // (0.5, 0.5): the first of equals
        {{-5.0f, 0.0f, 5.0f}, 2, rig.smoke->asphaltSmokePrefab.get()},    // the third layer dominant
        {{5.0f, 0.0f, 5.0f}, 0, rig.smoke->dirtSmokePrefab.get()},        // all zero
        {{-0.01f, 0.0f, 9.99f}, 2, rig.smoke->asphaltSmokePrefab.get()},  // truncation toward zero: still column 0
    };
    for (const Case& c : cases) {
        const int index = rig.smoke->GetTerrainTextureIndex(c.at);
        EXPECT_EQ(index, c.index) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(rig.smoke->GetSmokePrefab(index), c.smoke);
    }
    EXPECT_EQ(rig.smoke->GetSmokePrefab(7), rig.smoke->asphaltSmokePrefab.get()) << "any other index is asphalt";
}

TEST(TyreSmoke, AsphaltMaterialNamesMatchAsCaseSensitiveSubstrings) {
    SurfaceRig rig;
    rig.smoke->asphaltMaterials = {nullptr, std::make_shared<engine::Material>("Asphalt")};
    struct Case {
        const char* material;  // nullptr: no renderer
        bool onChild;
        bool asphalt;
    };
    const Case cases[] = {
        {"Asphalt", false, true},    {"Asphalt_Wet (Instance)", false, true},  // a copy whose name extends the entry's
        {"Old Asphalt", true, true},                                           // the renderer of a descendant
        {"asphalt", false, false},                                             // letter case differs
        {"Gravel", false, false},    {nullptr, false, false},                  // no renderer at all: dirt
    };
    for (const Case& c : cases) {
        engine::GameObject& ground = rig.world.CreateObject("Ground");
        auto& collider = ground.AddComponent<engine::BoxCollider>();
        if (c.material) {
            engine::GameObject& holder = c.onChild ? rig.world.CreateObject("Surface", &ground.transform()) : ground;
            holder.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>(c.material));
        }
        EXPECT_EQ(rig.smoke->GetSmokePrefabByMaterial(&collider),
                  c.asphalt ? rig.smoke->asphaltSmokePrefab.get() : rig.smoke->dirtSmokePrefab.get())
            << (c.material ? c.material : "no renderer");
    }
    EXPECT_EQ(rig.smoke->GetSmokePrefabByMaterial(nullptr), rig.smoke->dirtSmokePrefab.get());
}

// A four-wheeled body on flat ground that is grass for x < 0 and asphalt beyond, pushed sideways so that its
// tyres slide.
struct SlideRig : SurfaceRig {
    SlideRig() {
        world.AddSubsystem<engine::PhysicsWorld>();
        engine::GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({-50.0f, 0.0f, -50.0f});
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.size = {100.0f, 1.0f, 100.0f};
        box.center = {50.0f, -0.5f, 50.0f};
        auto& terrain = ground.AddComponent<engine::Terrain>();
        terrain.size = {100.0f, 1.0f, 100.0f};
        std::vector<float> weights;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column)
                weights.insert(weights.end(), {0.0f, column == 0 ? 1.0f : 0.0f, column == 0 ? 0.0f : 1.0f});
        }
        EXPECT_TRUE(terrain.SetWeights(2, weights));
        smoke->terrain = &terrain;

        vehicle->transform().SetPosition({-4.0f, 0.3f, 0.0f});
        body = &vehicle->AddComponent<engine::Rigidbody>();
        body->mass = 1200.0f;
        auto& hull = vehicle->AddComponent<engine::BoxCollider>();
        hull.size = {1.6f, 0.6f, 3.0f};
        hull.center = {0.0f, 0.8f, 0.0f};
        const engine::Vector3 corners[] = {
            {-0.8f, 0.5f, -1.2f}, {0.8f, 0.5f, -1.2f}, {-0.8f, 0.5f, 1.2f}, {0.8f, 0.5f, 1.2f}};
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& wheel = world.CreateObject("Wheel" + std::to_string(i), &vehicle->transform());
            wheel.transform().SetLocalPosition(corners[i]);
            auto& collider = wheel.AddComponent<engine::WheelCollider>();
            collider.radius = 0.35f;
            WheelSmokeData data;
            data.wheelCollider = &collider;
            data.raycastOrigin = &wheel.transform();
            (i < 2 ? smoke->rearWheels : smoke->frontWheels).push_back(data);
        }
        smoke->vehicleRigidbody = body;
        Step(60);  // settle on the springs
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kDt);
    }
    ParticleSystem* Smoke(int wheel) const {
        const auto& data = wheel < 2 ? smoke->rearWheels[static_cast<size_t>(wheel)]
                                     : smoke->frontWheels[static_cast<size_t>(wheel - 2)];
        return data.currentSmoke.get();
    }
    engine::Rigidbody* body = nullptr;
};

TEST(TyreSmoke, ASlidingWheelSmokesForItsSurfaceAndKeepsItUntilTheSmokeHasDiedOut) {
    SlideRig rig;
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_FALSE(rig.Smoke(wheel)) << "standing still: no emitter";

    // Too slow to smoke, however the tyres slip.
    rig.body->SetVelocity({0.4f, 0.0f, 0.0f});
    rig.Step(3);
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_FALSE(rig.Smoke(wheel)) << wheel;

    // Sliding sideways on grass, toward the asphalt at x = 0.
    rig.body->SetVelocity({9.0f, 0.0f, 0.0f});
    rig.Step(3);
    ParticleSystem* grass = rig.Smoke(0);
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->gameObject().name(), "Grass(Clone)");
    EXPECT_TRUE(grass->isEmitting());
    EXPECT_EQ(grass->transform().parent(), rig.smoke->rearWheels[0].raycastOrigin.get());
    for (int i = 0; i < 60 && rig.vehicle->transform().position().x < 2.0f; ++i) {
        rig.body->SetVelocity({9.0f, 0.0f, 0.0f});
        rig.Step();
    }
    ASSERT_GT(rig.vehicle->transform().position().x, 2.0f) << "now on asphalt";
    EXPECT_EQ(rig.Smoke(0), grass) << "a live emitter keeps its surface";

    // Stopped: the grass smoke stops emitting and dies out; the next slide on asphalt makes asphalt smoke.
    rig.body->SetVelocity(engine::kVector3Zero);
    rig.Step(40);
    ASSERT_TRUE(rig.Smoke(0));
    EXPECT_FALSE(rig.Smoke(0)->IsAlive());
    rig.body->SetVelocity({6.0f, 0.0f, 0.0f});
    rig.Step(2);
    ASSERT_TRUE(rig.Smoke(0));
    EXPECT_EQ(rig.Smoke(0)->gameObject().name(), "Asphalt(Clone)");
    EXPECT_TRUE(rig.Smoke(0)->isEmitting());
}

}  // namespace
}  // namespace game
