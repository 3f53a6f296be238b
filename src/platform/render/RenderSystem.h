// The rendering subsystem: keeps the live cameras, lights, renderers, particle systems, terrains and render
// settings of one engine in creation order, steps every particle system once per frame (with or without a
// screen), and knows the size of the screen the cameras project onto.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/render/RenderEnvironment.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleSystem;
class Terrain;
class RenderSettings;

class RenderSystem final : public Subsystem {
public:
    // Screen size used until a backend reports its window: the interface's reference resolution.
    static constexpr int kDefaultScreenWidth = 1920;
    static constexpr int kDefaultScreenHeight = 1080;

    // Picks up the rendering components that are already live in `engine`.
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Steps every live particle system by `dt` game seconds.
    void OnLateFrame(float dt) override;

    // Live components (enabled, object active), in creation order. Valid until the next change of the scene.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    const std::vector<Terrain*>& terrains() const { return terrains_; }

    // The first live camera whose object is tagged "MainCamera", else the first live camera; nullptr if none.
    Camera* mainCamera() const;
    // The first live RenderSettings' values (defaults without one); the sun comes from the first live
    // directional light when there is one (its forward axis, colour and intensity).
    RenderEnvironment Environment() const;

    // Size in pixels of the screen the cameras draw to; a window backend reports its drawable size here.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Called by the components when they become live or stop being live.
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    void Register(Terrain& terrain);
    void Unregister(Terrain& terrain);
    void Register(RenderSettings& settings);
    void Unregister(RenderSettings& settings);

private:
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Terrain*> terrains_;
    std::vector<RenderSettings*> settings_;
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
};

}  // namespace engine
