// The real village in its evening look, played headless by scripted input at uneven frame times: walk to the
// tractor, get in (one exhaust puff), drive at full throttle (full smoke from the driven tractor only), switch
// its lights on from the driving canvas, brake hard from speed (tyre smoke of the ground under the wheels), and
// get out (the exhaust smoke cleared at once).
#include "app/GameRig.h"
#include "effects/ExhaustSmokeController.h"
#include "effects/HeadlightControllerURP.h"
#include "effects/RealisticTyreSmoke.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "player/UniversalVehicleEnterExit.h"
#include "world/EveningLook.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ParticleSystem;

const nlohmann::json kScript = nlohmann::json::parse(R"({
  "clock": "game",
  "coordinates": "reference",
  "events": [
    {"at": 0.5, "hold": [260, 400], "for": 2.2},
    {"at": 3.0, "key": "E"},
    {"at": 4.0, "keyDown": "UpArrow"},
    {"at": 5.0, "tap": [1450, 420]},
    {"at": 9.0, "keyUp": "UpArrow"},
    {"at": 9.0, "keyDown": "Space"},
    {"at": 10.5, "keyUp": "Space"},
    {"at": 11.0, "tap": [120, 1010]}
  ]
})");

int Particles(const ExhaustSmokeController& exhaust) {
    int count = 0;
    for (const ExhaustPoint& point : exhaust.exhaustPoints)
        count += point.exhaustParticle ? point.exhaustParticle->particleCount() : 0;
    return count;
}

TEST(VillageEffects, SmokeAndLightsAlongTheMainRoadInTheEvening) {
    engine::log::SetConsoleEnabled(false);
    village::GameRig rig("Village", {kScript, "effects scenario"});
    ASSERT_TRUE(rig.loaded);
    engine::Engine& world = rig.engine;
    EveningLook::requested(rig.engine) = true;  // as --evening does; the look is applied at the first frame

    engine::GameObject* tractor = world.Find("Tractor");
    engine::GameObject* heavy = world.Find("Tractor (Heavy)");
    ASSERT_TRUE(tractor && heavy);
    auto* exhaust = tractor->GetComponent<ExhaustSmokeController>();
    auto* heavyExhaust = heavy->GetComponent<ExhaustSmokeController>();
    auto* lights = tractor->GetComponent<HeadlightControllerURP>();
    auto* heavyLights = heavy->GetComponent<HeadlightControllerURP>();
    auto* tyres = tractor->GetComponent<RealisticTyreSmoke>();
    ASSERT_TRUE(exhaust && heavyExhaust && lights && heavyLights && tyres);

    auto playUntil = [&](double seconds) {
        while (world.time().time < seconds) rig.Frame();
    };
    playUntil(0.1);
    // The evening look and the painted ground: dirt yard and track, asphalt road, grass fields.
    auto* settings = world.FindObjectOfType<engine::RenderSettings>();
    ASSERT_TRUE(settings);
    EXPECT_LT(settings->ambientColor.r, 0.1f) << "dusk";
    ASSERT_TRUE(tyres->terrain) << "the village tells each tractor its terrain";
    EXPECT_EQ(tyres->GetTerrainTextureIndex({40.0f, 0.0f, 30.0f}), 0) << "farmyard";
    EXPECT_EQ(tyres->GetTerrainTextureIndex({40.0f, 0.0f, -40.0f}), 0) << "track";
    EXPECT_EQ(tyres->GetTerrainTextureIndex({0.0f, 0.0f, -150.0f}), 2) << "road";
    EXPECT_EQ(tyres->GetTerrainTextureIndex({-120.0f, 0.0f, 100.0f}), 1) << "field";
    EXPECT_EQ(heavyLights->spotLights.size(), 2u);

    playUntil(3.05);
    ASSERT_TRUE(tractor->GetComponent<UniversalVehicleEnterExit>()->IsPlayerInside());
    EXPECT_EQ(Particles(*exhaust), 10) << "the cold-start puff from its one pipe";

    playUntil(6.0);
    ParticleSystem& pipe = *exhaust->exhaustPoints[0].exhaustParticle;
    EXPECT_TRUE(pipe.isEmitting());
    EXPECT_FLOAT_EQ(pipe.startSpeed, 3.0f);
    EXPECT_FLOAT_EQ(pipe.startSize, 0.5f);
    EXPECT_EQ(Particles(*heavyExhaust), 0) << "only the driven tractor smokes";
    EXPECT_TRUE(lights->isOn) << "the LIGHTS control";
    EXPECT_TRUE(lights->spotLights[0]->enabled());
    EXPECT_FALSE(heavyLights->isOn);

    bool tyreSmoke = false;
    while (world.time().time < 10.5) {
        rig.Frame();
        for (const WheelSmokeData& wheel : tyres->rearWheels)
            tyreSmoke = tyreSmoke || (wheel.currentSmoke && wheel.currentSmoke->isEmitting());
        for (const WheelSmokeData& wheel : tyres->frontWheels)
            tyreSmoke = tyreSmoke || (wheel.currentSmoke && wheel.currentSmoke->isEmitting());
    }
    EXPECT_TRUE(tyreSmoke) << "hard braking from speed";
    EXPECT_FALSE(pipe.isEmitting()) << "throttle released";

    playUntil(11.3);
    EXPECT_FALSE(exhaust->engineOn);
    EXPECT_EQ(Particles(*exhaust), 0) << "out of the tractor: cleared at once";
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
