// The render system's lists of live rendering components and the per-frame particle step.
#include "platform/render/RenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Terrain.h"

#include <algorithm>

namespace engine {
namespace {

// Kept sorted by instance id, which grows in creation order.
template <typename T>
void Insert(std::vector<T*>& list, T& item) {
    // The binary search relies on the list already being in id order. With ids 3, 7 and 9 listed,
    // id 8 lands before 9, so a component that is disabled and enabled again returns to its old
    // place instead of the end.
    auto at = std::lower_bound(list.begin(), list.end(), &item,
                               [](const T* a, const T* b) { return a->instanceId() < b->instanceId(); });
    // Registering a component that is already listed changes nothing, so none is drawn or stepped
    // twice.
    if (at != list.end() && *at == &item) return;
    list.insert(at, &item);
}

// Found by its instance id too, so that taking a thousand vehicles' parts out costs no scan of the list each.
template <typename T>
void Erase(std::vector<T*>& list, T& item) {
    auto at = std::lower_bound(list.begin(), list.end(), &item,
                               [](const T* a, const T* b) { return a->instanceId() < b->instanceId(); });
    // The search gives the place where the id would stand, which may hold another component or be
    // the end. Checking the pointer makes removing an unlisted component do nothing.
    if (at != list.end() && *at == &item) list.erase(at);
}

// Components that were enabled before this system existed found no RenderSystem in their OnEnable
// and skipped registering, so the constructor collects them here.
template <typename T>
void AdoptLive(const Engine& engine, std::vector<T*>& list) {
    for (T* component : engine.FindObjectsOfTypeAll<T>()) {
        if (component->IsLive()) Insert(list, *component);
    }
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : Subsystem(engine) {
    AdoptLive(engine, cameras_);
    AdoptLive(engine, lights_);
    AdoptLive(engine, renderers_);
    AdoptLive(engine, particleSystems_);
    AdoptLive(engine, terrains_);
    AdoptLive(engine, settings_);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::OnLateFrame(float dt) {
    // Simulate calls no game code, so the list cannot change while it is walked.
    for (ParticleSystem* system : particleSystems_) {
        // A system that is no longer alive stays listed until its component is disabled; it is
        // only skipped here.
        if (system->IsAlive()) system->Simulate(dt);
    }
}

Camera* RenderSystem::mainCamera() const {
    for (Camera* camera : cameras_) {
        if (camera->CompareTag("MainCamera")) return camera;
    }
    return cameras_.empty() ? nullptr : cameras_.front();
}

RenderEnvironment RenderSystem::Environment() const {
    // Only the oldest live settings component counts. When it is disabled, the next one in
    // creation order takes over.
    RenderEnvironment environment = settings_.empty() ? RenderEnvironment{} : settings_.front()->ToEnvironment();
    for (const Light* light : lights_) {
        if (light->type != LightType::Directional) continue;
        // The light replaces direction, colour and intensity together, so the sun never mixes
        // values from two sources. Ambient, sky and fog still come from the settings.
        environment.sunDirection = light->transform().forward();
        environment.sunColor = light->color;
        environment.sunIntensity = light->intensity;
        break;
    }
    return environment;
}

void RenderSystem::SetScreenSize(int width, int height) {
    // A window reported as 0 x 0 is stored as 1 x 1, so dividing by either side for an aspect
    // ratio stays defined.
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void RenderSystem::Register(Camera& camera) { Insert(cameras_, camera); }
void RenderSystem::Unregister(Camera& camera) { Erase(cameras_, camera); }
void RenderSystem::Register(Light& light) { Insert(lights_, light); }
void RenderSystem::Unregister(Light& light) { Erase(lights_, light); }
void RenderSystem::Register(Renderer& renderer) { Insert(renderers_, renderer); }
void RenderSystem::Unregister(Renderer& renderer) { Erase(renderers_, renderer); }
void RenderSystem::Register(ParticleSystem& system) { Insert(particleSystems_, system); }
void RenderSystem::Unregister(ParticleSystem& system) { Erase(particleSystems_, system); }
void RenderSystem::Register(Terrain& terrain) { Insert(terrains_, terrain); }
void RenderSystem::Unregister(Terrain& terrain) { Erase(terrains_, terrain); }
void RenderSystem::Register(RenderSettings& settings) { Insert(settings_, settings); }
void RenderSystem::Unregister(RenderSettings& settings) { Erase(settings_, settings); }

}  // namespace engine
