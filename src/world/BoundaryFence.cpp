// The posts and rails of the boundary fence, laid side by side round the rectangle.
#include "world/BoundaryFence.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

ENGINE_REGISTER_AS(BoundaryFence, "BoundaryFence")

void BoundaryFence::Reflect(engine::TypeBuilder<BoundaryFence>& type) {
    type.Field("ground", &BoundaryFence::ground)
        .Field("center", &BoundaryFence::center)
        .Field("size", &BoundaryFence::size)
        .Field("postSpacing", &BoundaryFence::postSpacing)
        .Field("postsPerRail", &BoundaryFence::postsPerRail)
        .Field("postHeight", &BoundaryFence::postHeight)
        .Field("color", &BoundaryFence::color);
}

namespace {

constexpr float kPostWidth = 0.16f;
constexpr float kRailThickness = 0.07f;
// Heights of the two rails as shares of the post's height.
constexpr float kRailShares[] = {0.4f, 0.8f};
// Far more posts than any play area needs: a rectangle written in kilometres is refused, not built.
constexpr int kMostPosts = 4000;

}  // namespace

void BoundaryFence::Start() {
    const float spacing = std::max(postSpacing, 0.5f);
    if ((size.x + size.y) * 2.0f / spacing > static_cast<float>(kMostPosts)) {
        engine::log::Warning(
            "BoundaryFence on '{0}': {1} x {2} m at one post every {3} m is more than {4} posts; no "
            "fence built",
            gameObject().Path(), size.x, size.y, spacing, kMostPosts);
        return;
    }
    auto wood = std::make_shared<engine::Material>("BoundaryFenceWood");
    wood->SetColorValue(color);
    const engine::Vector2 half = size * 0.5f;
    const engine::Vector2 corners[] = {
        center + engine::Vector2{-half.x, -half.y}, center + engine::Vector2{half.x, -half.y},
        center + engine::Vector2{half.x, half.y}, center + engine::Vector2{-half.x, half.y}};
    for (int side = 0; side < 4; ++side) BuildSide(corners[side], corners[(side + 1) % 4], wood);
}

// Posts from `from` up to (not including) `to`, the next side's first post; each rail runs straight from post to
// post `postsPerRail` gaps on, the last one of a side ending at the corner.
void BoundaryFence::BuildSide(engine::Vector2 from, engine::Vector2 to, const std::shared_ptr<engine::Material>& wood) {
    const float length = glm::length(to - from);
    if (length <= 0.0f) return;
    const int gaps = std::max(1, static_cast<int>(std::round(length / std::max(postSpacing, 0.5f))));
    const engine::Vector2 step = (to - from) / static_cast<float>(gaps);
    const float heading = std::atan2(step.x, step.y) * engine::math::kRad2Deg;
    for (int i = 0; i < gaps; ++i) {
        const engine::Vector3 foot = OnGround(from + step * static_cast<float>(i));
        AddPart("Post", foot + engine::Vector3{0.0f, postHeight * 0.5f, 0.0f}, engine::math::Euler(0.0f, heading, 0.0f),
                {kPostWidth, postHeight, kPostWidth}, wood);
        ++posts_;
    }
    const int span = std::max(postsPerRail, 1);
    for (int i = 0; i < gaps; i += span) {
        const engine::Vector3 start = OnGround(from + step * static_cast<float>(i));
        const engine::Vector3 end = OnGround(from + step * static_cast<float>(std::min(i + span, gaps)));
        const engine::Vector3 along = end - start;
        const float run = glm::length(along);
        // Pitched to the slope: positive pitch looks down, so a rail climbing the hill pitches up.
        const float pitch = -std::atan2(along.y, std::hypot(along.x, along.z)) * engine::math::kRad2Deg;
        const engine::Quaternion rotation = engine::math::Euler(pitch, heading, 0.0f);
        for (const float share : kRailShares) {
            const engine::Vector3 lift{0.0f, postHeight * share, 0.0f};
            AddPart("Rail", (start + end) * 0.5f + lift, rotation, {kRailThickness, 0.12f, run + kPostWidth}, wood);
            ++rails_;
        }
    }
}

engine::Vector3 BoundaryFence::OnGround(engine::Vector2 at) const {
    if (!ground) return {at.x, transform().position().y, at.y};
    const engine::Vector3 point{at.x, 0.0f, at.y};
    return {at.x, ground->transform().position().y + ground->SampleHeight(point), at.y};
}

void BoundaryFence::AddPart(const char* name, const engine::Vector3& position, const engine::Quaternion& rotation,
                            const engine::Vector3& partSize, const std::shared_ptr<engine::Material>& wood) {
    engine::GameObject& part = engine().CreateObject(name, &transform());
    part.transform().SetPositionAndRotation(position, rotation);
    part.AddComponent<engine::MeshFilter>().size = partSize;
    part.AddComponent<engine::MeshRenderer>().SetSharedMaterial(wood);
}

}  // namespace game
