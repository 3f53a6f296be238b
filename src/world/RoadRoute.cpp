// Sampling the road's centre line and finding places on it.
#include "world/RoadRoute.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "world/TerrainShaper.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Vector2;

ENGINE_REGISTER_AS(RoadRoute, "RoadRoute")

void RoadRoute::Reflect(engine::TypeBuilder<RoadRoute>& type) {
    type.Field("road", &RoadRoute::road)
        .Field("pathIndex", &RoadRoute::pathIndex)
        .Field("laneOffset", &RoadRoute::laneOffset)
        .Field("sampleSpacing", &RoadRoute::sampleSpacing);
}

void RoadRoute::Awake() {
    // A road set in the scene wins; the shaper on this object is only the fallback.
    if (!road) road.Reset(gameObject().GetComponent<TerrainShaper>());
    // Forces a fresh sampling, since a query made before Awake may have cached a route without
    // this road. IsValid() below then triggers the build.
    built_ = false;
    if (!IsValid()) {
        engine::log::Warning("RoadRoute on '{0}' finds no road (path {1} of a TerrainShaper); traffic stays parked",
                             gameObject().Path(), pathIndex);
    }
}

// Samples() has to come first: it runs the lazy build that sets length_. The same order matters in
// length().
bool RoadRoute::IsValid() const { return Samples().size() >= 2 && length_ > 0.0f; }
float RoadRoute::length() const { return Samples().empty() ? 0.0f : length_; }
bool RoadRoute::loop() const {
    const TerrainShaper* shaper = road.get();
    return shaper && pathIndex >= 0 && static_cast<size_t>(pathIndex) < shaper->paths.size() &&
           shaper->paths[static_cast<size_t>(pathIndex)].loop;
}

const std::vector<RoadRoute::Sample>& RoadRoute::Samples() const {
    // The route is sampled once and kept. Path points edited later have no effect until Awake
    // clears built_ again.
    if (!built_) Build();
    return samples_;
}

// Resamples the rounded centre line at even spacing; curvature is the change of heading between neighbours.
void RoadRoute::Build() const {
    // Set before the early returns, so a missing road leaves an empty route and is not searched
    // for again at each query.
    built_ = true;
    samples_.clear();
    length_ = 0.0f;
    const TerrainShaper* shaper = road.get();
    if (!shaper || pathIndex < 0) return;
    std::vector<Vector2> line = shaper->CentreLine(static_cast<size_t>(pathIndex));
    if (line.size() < 2) return;
    const bool closed = loop();
    // Repeating the first point gives the closing side a segment of its own, which the total
    // length and the walk below then cover.
    if (closed) line.push_back(line.front());
    float total = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
    if (total <= 0.0f) return;
    // The floor keeps a zero or negative setting from dividing by zero or asking for a huge number
    // of samples.
    const float spacing = std::max(sampleSpacing, 0.25f);
    // The spacing is stretched to fit a whole number of steps. An open road of 101 m at 2 m gets
    // 52 samples 1.98 m apart, with one on each end. A loop of 100 m gets 50, the last at 98 m,
    // because the start is not repeated.
    const int count = std::max(2, static_cast<int>(std::round(total / spacing)) + (closed ? 0 : 1));
    const float step = closed ? total / count : total / (count - 1);
    size_t segment = 1;
    float segmentStart = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float station = step * i;
        // Stations only grow, so the segment moves forward and never restarts. Stopping at the
        // last segment keeps rounding in the final station from running past the line.
        while (segment + 1 < line.size() && segmentStart + glm::length(line[segment] - line[segment - 1]) < station) {
            segmentStart += glm::length(line[segment] - line[segment - 1]);
            ++segment;
        }
        const Vector2 a = line[segment - 1];
        const Vector2 b = line[segment];
        const float segmentLength = glm::length(b - a);
        const float t = segmentLength > 0.0f ? std::clamp((station - segmentStart) / segmentLength, 0.0f, 1.0f) : 0.0f;
        samples_.push_back({a + (b - a) * t, Vector2(0.0f), station, 0.0f});
    }
    length_ = total;
    const size_t n = samples_.size();
    for (size_t i = 0; i < n; ++i) {
        // The heading at a sample is taken from the neighbour before to the neighbour after. A
        // loop wraps around for them; an open road's ends use the sample itself on the missing
        // side.
        const size_t previous = i == 0 ? (closed ? n - 1 : 0) : i - 1;
        const size_t next = i + 1 == n ? (closed ? 0 : n - 1) : i + 1;
        const Vector2 d = samples_[next].point - samples_[previous].point;
        const float dl = glm::length(d);
        samples_[i].tangent = dl > 0.0f ? d / dl : Vector2(0.0f, 1.0f);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t previous = i == 0 ? (closed ? n - 1 : 0) : i - 1;
        const size_t next = i + 1 == n ? (closed ? 0 : n - 1) : i + 1;
        const Vector2 a = samples_[previous].tangent;
        const Vector2 b = samples_[next].tangent;
        // The angle between the neighbours' headings, from their cross and dot products. Its sign
        // is dropped below, so curvature does not tell left from right.
        const float turn = std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
        // Metres between the two neighbours: two steps inside the road or on a loop, one at an
        // open end. A loop of two samples has the same neighbour on both sides, and the 1 avoids
        // dividing by zero there. A turn of 0.2 rad over 4 m gives 0.05, a bend of 20 m radius.
        const float span = step * static_cast<float>((next + n - previous) % n == 0 ? 1 : (next + n - previous) % n);
        samples_[i].curvature = span > 0.0f ? std::abs(turn) / span : 0.0f;
    }
}

// The sample at or before a station. It divides by the length and step, so callers check IsValid()
// first.
size_t RoadRoute::IndexAt(float station) const {
    const auto& samples = Samples();
    const float step = loop() ? length_ / samples.size() : length_ / (samples.size() - 1);
    const float wrapped =
        loop() ? station - std::floor(station / length_) * length_ : std::clamp(station, 0.0f, length_);
    // A station at the very end of the road, or rounding near a loop's seam, could otherwise index
    // past the last sample.
    return std::min(samples.size() - 1, static_cast<size_t>(wrapped / step));
}

float RoadRoute::Advance(float station, float distance) const {
    if (!IsValid()) return station;
    const float moved = station + distance;
    // floor also handles moving backwards: on a 100 m loop, 95 plus 10 gives 5, and 3 minus 8
    // gives 95.
    if (loop()) return moved - std::floor(moved / length_) * length_;
    return std::clamp(moved, 0.0f, length_);
}

float RoadRoute::Between(float from, float to) const {
    float d = to - from;
    if (loop() && length_ > 0.0f) {
        // Removes whole laps so the result lies within half a lap either way. On a 100 m loop,
        // from 95 to 5 is -90, which becomes 10 ahead.
        d -= std::round(d / length_) * length_;
    }
    return d;
}

Vector2 RoadRoute::PointAt(float station) const {
    if (!IsValid()) return Vector2(0.0f);
    const auto& samples = Samples();
    const size_t i = IndexAt(station);
    const size_t next = i + 1 < samples.size() ? i + 1 : (loop() ? 0 : i);
    // On the closing stretch the next sample is the first one, whose station is 0, so the loop's
    // length stands in as its station.
    const float span = Between(samples[i].station, next == 0 && loop() ? length_ : samples[next].station);
    // Advance by zero brings the station into the route's range before it is measured.
    const float into = Between(samples[i].station, Advance(station, 0.0f));
    const float t = span > 0.0f ? std::clamp(into / span, 0.0f, 1.0f) : 0.0f;
    return samples[i].point + (samples[next].point - samples[i].point) * t;
}

Vector2 RoadRoute::TangentAt(float station) const {
    if (!IsValid()) return Vector2(0.0f, 1.0f);
    // Not blended between samples: the heading changes in steps, one per sample.
    return Samples()[IndexAt(station)].tangent;
}

// Right of a direction in the game's convention (x right, z forward, seen from above): facing +z, right is +x.
Vector2 RoadRoute::RightAt(float station) const {
    const Vector2 t = TangentAt(station);
    return Vector2(t.y, -t.x);
}

float RoadRoute::CurvatureAt(float station) const {
    if (!IsValid()) return 0.0f;
    return Samples()[IndexAt(station)].curvature;
}

RoutePlace RoadRoute::Locate(Vector2 point, float near, float window) const {
    if (!IsValid()) return {};
    const auto& samples = Samples();
    const size_t n = samples.size();
    const bool closed = loop();
    size_t first = 0;
    size_t count = n;
    if (window > 0.0f) {
        const float step = length_ / static_cast<float>(closed ? n : n - 1);
        const int reach = static_cast<int>(std::ceil(window / step));
        const int centre = static_cast<int>(IndexAt(near));
        // A window that covers the whole route falls through to the full search, so no sample is
        // visited twice.
        if (2 * reach + 1 < static_cast<int>(n)) {
            // Adding n keeps the remainder from going negative: centre 1 with reach 5 on 50
            // samples starts at 46.
            first = static_cast<size_t>(closed ? (centre - reach + static_cast<int>(n)) % static_cast<int>(n)
                                               : std::max(0, centre - reach));
            count = static_cast<size_t>(2 * reach + 1);
        }
    }
    RoutePlace best;
    float bestDistance = std::numeric_limits<float>::max();
    const size_t segments = closed ? n : n - 1;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = closed ? (first + k) % n : first + k;
        // The last sample of an open road starts no segment.
        if (i >= segments) break;
        const size_t j = (i + 1) % n;
        const Vector2 a = samples[i].point;
        const Vector2 ab = samples[j].point - a;
        const float length2 = glm::dot(ab, ab);
        const float t = length2 > 0.0f ? std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        const Vector2 nearest = a + ab * t;
        const float distance = glm::length(point - nearest);
        if (distance < bestDistance) {
            bestDistance = distance;
            const float span = std::sqrt(length2);
            // Advance turns the end of a loop's closing segment into station 0 instead of the full
            // length.
            best.station = Advance(samples[i].station, span * t);
            // The segment's own direction is used, not the sample's averaged tangent, so beside a
            // segment the size of lateral equals the distance to it. Past an open end only the
            // sideways part counts.
            const Vector2 tangent = span > 0.0f ? ab / span : samples[i].tangent;
            const Vector2 right(tangent.y, -tangent.x);
            best.lateral = glm::dot(point - nearest, right);
        }
    }
    return best;
}

}  // namespace game
