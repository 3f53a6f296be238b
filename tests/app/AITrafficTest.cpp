// The village handed to AI, played at uneven frame times: the car and the truck drive the road loop in their
// lanes, the tractors wander and free themselves, nothing is pinned, the traffic stops for a player standing in
// its lane and goes on when the way is clear, and a car nobody drives stays where it was parked.
#include "GameRig.h"

#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Terrain.h"
#include "vehicles/ai/RoadDriver.h"
#include "vehicles/ai/UniversalAIToggleButton.h"
#include "world/RoadRoute.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace village {
namespace {

const char* const kVehicles[] = {"Tractor", "Tractor (Heavy)", "Car", "Truck", "FieldTractor"};

struct QuietLog {
    QuietLog() { engine::log::SetConsoleEnabled(false); }
    ~QuietLog() { engine::log::SetConsoleEnabled(true); }
};

// What one vehicle did over a run: how far it went, the longest time it stayed within 2 m of one spot.
struct Track {
    engine::Vector3 last{0.0f};
    engine::Vector3 anchor{0.0f};
    float distance = 0.0f;
    float stayed = 0.0f;
    float longestStay = 0.0f;
    void Start(const engine::Vector3& at) { last = anchor = at; }
    void Step(const engine::Vector3& at, float dt) {
        distance += glm::distance(at, last);
        last = at;
        if (glm::distance(at, anchor) > 2.0f) {
            anchor = at;
            stayed = 0.0f;
        } else {
            stayed += dt;
            longestStay = std::max(longestStay, stayed);
        }
    }
};

// A lap of the loop on asphalt: from the first step with every tyre on asphalt, the distance driven along the
// route, and whether any tyre met other ground since.
struct Lap {
    bool started = false;
    float lastStation = 0.0f;
    float along = 0.0f;
    bool leftAsphalt = false;
    std::string where;
};

struct AIVillage {
    AIVillage() {
        game.Seconds(0.3f);
        terrain = game.Object("Terrain").GetComponent<engine::Terrain>();
        route = game.Object("Terrain").GetComponent<game::RoadRoute>();
        const auto& names = terrain->layerNames;
        asphalt = static_cast<int>(std::find(names.begin(), names.end(), "asphalt") - names.begin());
    }
    void AllAI() { game::UniversalAIToggleButton::shared(game.engine).instance->ToggleAllAI(); }
    engine::Rigidbody& Body(const std::string& name) { return *game.Object(name).GetComponent<engine::Rigidbody>(); }
    bool OnAsphalt(const engine::Rigidbody& body, std::string& where) const {
        for (const engine::WheelCollider* wheel : body.wheels()) {
            engine::WheelHit hit;
            if (wheel->GetGroundHit(hit) && terrain->DominantLayerAt(hit.point) != asphalt) {
                where = wheel->gameObject().name() + " at " + std::to_string(hit.point.x) + ", " +
                        std::to_string(hit.point.z);
                return false;
            }
        }
        return true;
    }
    void FollowLap(const engine::Rigidbody& body, Lap& lap) {
        const float station = route->Locate({body.position().x, body.position().z}).station;
        std::string where;
        const bool onAsphalt = OnAsphalt(body, where);
        if (!lap.started) {
            if (!onAsphalt) return;
            lap.started = true;
            lap.lastStation = station;
            return;
        }
        if (lap.along < route->length()) {
            lap.along += std::abs(route->Between(lap.lastStation, station));
            if (!onAsphalt && !lap.leftAsphalt) {
                lap.leftAsphalt = true;
                lap.where = where;
            }
        }
        lap.lastStation = station;
    }

    QuietLog quiet;
    GameRig game{"Village"};
    engine::Terrain* terrain = nullptr;
    game::RoadRoute* route = nullptr;
    int asphalt = -1;
};

// Two minutes of ALL AI: every vehicle covers 200 m and none stays 10 s within 2 m of one spot; the car and the
// truck each drive a whole lap of the loop with every tyre on asphalt; the AI vehicles average 2 m/s over the
// last minute.
TEST(AITrafficTest, UnderAllAIEveryVehicleDrivesFarTheCarAndTruckLapTheLoopAndNoneIsPinned) {
    AIVillage village;
    ASSERT_TRUE(village.game.loaded);
    village.AllAI();
    std::map<std::string, Track> tracks;
    for (const char* name : kVehicles) tracks[name].Start(village.Body(name).position());
    Lap carLap;
    Lap truckLap;
    float lastMinuteDistance = 0.0f;
    const double start = village.game.engine.time().time;
    double previous = start;
    village.game.Seconds(120.0f, [&] {
        const double now = village.game.engine.time().time;
        const float dt = static_cast<float>(now - previous);
        previous = now;
        for (const char* name : kVehicles) {
            Track& track = tracks[name];
            const float before = track.distance;
            track.Step(village.Body(name).position(), dt);
            if (now - start > 60.0) lastMinuteDistance += track.distance - before;
        }
        village.FollowLap(village.Body("Car"), carLap);
        village.FollowLap(village.Body("Truck"), truckLap);
    });
    for (const char* name : kVehicles) {
        EXPECT_GE(tracks[name].distance, 200.0f) << name;
        EXPECT_LE(tracks[name].longestStay, 10.0f) << name << " stayed near one spot";
    }
    for (const auto& [name, lap] : {std::pair{"Car", &carLap}, std::pair{"Truck", &truckLap}}) {
        EXPECT_GE(lap->along, village.route->length()) << name << " did not complete a lap";
        EXPECT_FALSE(lap->leftAsphalt) << name << " left the asphalt: " << lap->where;
    }
    const float vehicles = static_cast<float>(std::size(kVehicles));
    EXPECT_GE(lastMinuteDistance / 60.0f / vehicles, 2.0f) << "mean speed of the AI vehicles over the last minute";
}

// Something stands in a vehicle's lane ahead of it: the vehicle stops short of it without touching it (short of
// the player by 3 m at most), waits while it stands there, and drives on once it is off the road.
TEST(AITrafficTest, TrafficStopsForWhatStandsInItsLaneAndGoesOnWhenTheWayIsClear) {
    struct Case {
        const char* vehicle;
        const char* obstacle;  // the player on foot, or a trailer left on the road
    };
    for (const Case& c : {Case{"Car", "Player"}, Case{"Truck", "Player"}, Case{"Car", "Trailer"}}) {
        SCOPED_TRACE(std::string(c.vehicle) + " before the " + c.obstacle);
        AIVillage village;
        ASSERT_TRUE(village.game.loaded);
        village.AllAI();
        engine::Rigidbody& body = village.Body(c.vehicle);
        auto* driver = body.gameObject().GetComponent<game::RoadDriver>();
        village.game.Seconds(30.0f);  // on the road at speed (the truck has joined it)
        ASSERT_TRUE(driver->isDriving());
        ASSERT_GT(glm::length(body.velocity()), 6.0f);
        // 70 m ahead in its lane.
        const float direction = static_cast<float>(driver->direction());
        const float ahead = village.route->Advance(driver->station(), 70.0f * direction);
        const engine::Vector2 right = village.route->RightAt(ahead) * direction;
        const engine::Vector2 lane = village.route->PointAt(ahead) + right * village.route->laneOffset;
        engine::GameObject& obstacle = village.game.Object(c.obstacle);
        auto* mover = obstacle.GetComponent<engine::CharacterController>();
        auto place = [&](engine::Vector2 at) {
            if (mover) mover->SetEnabled(false);
            obstacle.transform().SetPosition({at.x, 1.2f, at.y});
            if (mover) mover->SetEnabled(true);
        };
        place(lane);
        village.game.Seconds(3.0f);  // settled where it was put
        const engine::Vector3 standing = obstacle.transform().position();
        float nearest = 1e9f;
        village.game.Seconds(20.0f, [&] {
            // Distance from the obstacle to the vehicle's front, along the vehicle's heading.
            const float front =
                glm::dot(obstacle.transform().position() - body.position(), body.transform().forward()) -
                driver->halfLength;
            nearest = std::min(nearest, front);
        });
        EXPECT_LT(glm::length(body.velocity()), 0.3f) << "still moving with the way blocked";
        EXPECT_LT(glm::distance(obstacle.transform().position(), standing), 0.05f) << "the obstacle was hit";
        EXPECT_GE(nearest, 0.5f) << "came too close";
        if (mover) {
            EXPECT_LE(nearest, 3.0f) << "stopped too far from the player";
        }
        const engine::Vector3 stoppedAt = body.position();
        place(lane + right * 14.0f);  // off the road
        village.game.Seconds(10.0f);
        EXPECT_GT(glm::distance(body.position(), stoppedAt), 30.0f) << "did not go on when the way was clear";
    }
}

// Nobody drives the car and no AI does: from the scene's start, and after its AI was switched on and off again,
// it stays within 5 cm of where it stands for a minute (the road slopes; its brakes hold it).
TEST(AITrafficTest, ACarNobodyDrivesStaysWhereItIsParked) {
    AIVillage village;
    ASSERT_TRUE(village.game.loaded);
    engine::Rigidbody& car = village.Body("Car");
    village.game.Seconds(1.0f);
    engine::Vector3 spot = car.position();
    float farthest = 0.0f;
    village.game.Seconds(60.0f, [&] { farthest = std::max(farthest, glm::distance(car.position(), spot)); });
    EXPECT_LE(farthest, 0.05f) << "parked from the start";

    village.AllAI();
    village.game.Seconds(10.0f);
    ASSERT_GT(glm::length(car.velocity()), 5.0f) << "the car should drive under AI";
    village.AllAI();
    village.game.Seconds(8.0f);  // braked to a stop
    EXPECT_LT(glm::length(car.velocity()), 0.1f);
    spot = car.position();
    farthest = 0.0f;
    village.game.Seconds(60.0f, [&] { farthest = std::max(farthest, glm::distance(car.position(), spot)); });
    EXPECT_LE(farthest, 0.05f) << "parked after its AI was switched off";
}

}  // namespace
}  // namespace village
