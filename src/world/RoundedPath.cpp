// Corner arcs of a polyline.
#include "world/RoundedPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector2;

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Appends the arc that replaces the corner at `corner` between the incoming side (from `previous`) and the
// outgoing side (to `next`), or the corner itself where the sides are straight or degenerate.
void AppendCorner(std::vector<Vector2>& out, Vector2 previous, Vector2 corner, Vector2 next, float radius,
                  float arcStep) {
    const Vector2 in = corner - previous;
    const Vector2 out2 = next - corner;
    const float inLength = glm::length(in);
    const float outLength = glm::length(out2);
    if (inLength < 1e-4f || outLength < 1e-4f) {
        out.push_back(corner);
        return;
    }
    const Vector2 a = in / inLength;
    const Vector2 b = out2 / outLength;
    const float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));  // heading change, radians
    if (turn < 1e-3f || turn > 3.1f) {
        out.push_back(corner);
        return;
    }
    // Distance from the corner to where the arc meets each side; capped so that neighbouring arcs never overlap.
    const float tangent = std::min({radius * std::tan(turn * 0.5f), inLength * 0.5f, outLength * 0.5f});
    const float fitted = tangent / std::tan(turn * 0.5f);
    const Vector2 start = corner - a * tangent;
    // The arc's centre lies on the inner side of the turn, `fitted` metres off the incoming side.
    const float side = Cross(a, b) > 0.0f ? 1.0f : -1.0f;
    const Vector2 normal = Vector2(-a.y, a.x) * side;
    const Vector2 centre = start + normal * fitted;
    const int chords = std::max(1, static_cast<int>(std::ceil(fitted * turn / std::max(arcStep, 0.1f))));
    const Vector2 fromCentre = start - centre;
    for (int i = 0; i <= chords; ++i) {
        const float angle = side * turn * static_cast<float>(i) / static_cast<float>(chords);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        out.push_back(centre + Vector2(fromCentre.x * c - fromCentre.y * s, fromCentre.x * s + fromCentre.y * c));
    }
}

}  // namespace

std::vector<Vector2> RoundedPath::Build(const std::vector<Vector2>& points, bool loop, float radius, float arcStep) {
    const size_t count = points.size();
    if (radius <= 0.0f || count < 3) return points;
    std::vector<Vector2> out;
    out.reserve(count * 8);
    for (size_t i = 0; i < count; ++i) {
        const bool end = !loop && (i == 0 || i + 1 == count);
        if (end) {
            out.push_back(points[i]);
            continue;
        }
        AppendCorner(out, points[(i + count - 1) % count], points[i], points[(i + 1) % count], radius, arcStep);
    }
    return out;
}

}  // namespace game
