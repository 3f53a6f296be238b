// A wooden fence along the edge of the play area, its posts and two rails following the ground, so that a player
// who reaches the edge sees where the village ends (the walls of the world boundary behind it are what stops
// them; the fence has no colliders of its own). Built once, at the first frame, from the terrain's heights; all
// its parts share one material. The fenced rectangle is given in world x, z.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

#include <memory>

namespace engine {
class Terrain;
class Material;
}  // namespace engine

namespace game {

class BoundaryFence final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BoundaryFence, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<BoundaryFence>& type);

    engine::Ref<engine::Terrain> ground;   // the posts stand on it
    engine::Vector2 center{0.0f, 0.0f};    // of the fenced rectangle, world x, z
    engine::Vector2 size{400.0f, 400.0f};  // metres along x, z
    float postSpacing = 6.0f;              // metres between posts
    int postsPerRail = 4;                  // gaps between posts one rail spans
    float postHeight = 1.3f;               // metres above the ground
    engine::Color color{0.35f, 0.22f, 0.12f, 1.0f};

    // Posts and rails built (0 before the first frame).
    int posts() const { return posts_; }
    int rails() const { return rails_; }

protected:
    void Start() override;

private:
    void BuildSide(engine::Vector2 from, engine::Vector2 to, const std::shared_ptr<engine::Material>& wood);
    engine::Vector3 OnGround(engine::Vector2 at) const;
    void AddPart(const char* name, const engine::Vector3& position, const engine::Quaternion& rotation,
                 const engine::Vector3& partSize, const std::shared_ptr<engine::Material>& wood);

    int posts_ = 0;
    int rails_ = 0;
};

}  // namespace game
