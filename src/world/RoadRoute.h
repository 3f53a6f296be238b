// The route traffic follows: the centre line of one of the terrain's painted roads (a designer moves the road's
// points and the traffic follows them), corners rounded as painted, sampled every couple of metres with the
// heading and curvature a driver plans by. It is drawn nowhere: the asphalt is what the player sees.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

#include <vector>

namespace game {

class TerrainShaper;

// A place on the route: `station` metres along it in the order of its points, `lateral` metres to the right of
// the centre line (seen travelling in that order).
struct RoutePlace {
    float station = 0.0f;
    float lateral = 0.0f;
};

class RoadRoute final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RoadRoute, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<RoadRoute>& type);

    // The shaper whose path is the road; without one, the shaper on this object.
    engine::Ref<TerrainShaper> road;
    int pathIndex = 0;           // which of its paths
    float laneOffset = 2.0f;     // centre of a lane from the centre line, metres, to the driver's right
    float sampleSpacing = 2.0f;  // metres between the route's samples

    // Whether the road was found and has a length; queries on an empty route return neutral places.
    bool IsValid() const;
    float length() const;
    bool loop() const;

    // The nearest place to world x, z. With `window` > 0 only stations within that many metres of `near` are
    // searched (a driver following its own place), else the whole route.
    RoutePlace Locate(engine::Vector2 point, float near = 0.0f, float window = -1.0f) const;
    // The centre line at a station (wrapped on a loop, clamped on an open road), world x, z.
    engine::Vector2 PointAt(float station) const;
    // Unit direction of the centre line at a station, in the order of the points.
    engine::Vector2 TangentAt(float station) const;
    // The unit vector to the right of the centre line at a station (seen in the order of the points).
    engine::Vector2 RightAt(float station) const;
    // Curvature of the centre line around a station, 1/metres (0 on a straight).
    float CurvatureAt(float station) const;
    // A station moved `distance` metres along the route (wrapped on a loop, clamped on an open road).
    float Advance(float station, float distance) const;
    // Signed distance along the route from station `from` to station `to`, the shorter way on a loop.
    float Between(float from, float to) const;

protected:
    void Awake() override;

private:
    struct Sample {
        engine::Vector2 point;
        engine::Vector2 tangent;
        float station;
        float curvature;
    };
    void Build() const;
    const std::vector<Sample>& Samples() const;
    size_t IndexAt(float station) const;

    mutable std::vector<Sample> samples_;
    mutable float length_ = 0.0f;
    mutable bool built_ = false;
};

}  // namespace game
