// Cameras: the main-camera rule, the lens matrices and the conversions between world and screen.
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/math/Matrices.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>

namespace engine {

// Finds the engine's cameras and turns a camera's lens and pose into matrices and point
// conversions. Cameras enter and leave the render system's list as they are enabled and disabled,
// and the static lookups ask that system first, walking the scene only when there is none. Screen
// size also comes from it, feeding the aspect ratio, then the projection, then the conversions in
// both directions. Nothing is cached, so a changed field or pose shows in the next call.
ENGINE_REGISTER_AS(Camera, "Camera")

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    Engine* current = Engine::Current();
    return current ? main(*current) : nullptr;
}

Camera* Camera::main(const Engine& engine) {
    // With a render system its answer is final, even nullptr; the tag search below serves only
    // engines without one.
    if (RenderSystem* render = engine.GetSubsystem<RenderSystem>()) return render->mainCamera();
    const std::vector<Camera*> cameras = allCameras(engine);
    for (Camera* camera : cameras) {
        if (camera->CompareTag("MainCamera")) return camera;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
    if (RenderSystem* render = engine.GetSubsystem<RenderSystem>()) return render->cameras();
    // Without a render system (a bare test engine) the live cameras are found by walking the scene.
    std::vector<Camera*> cameras;
    for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
        if (camera->IsLive()) cameras.push_back(camera);
    }
    // Sorting by instance id gives a stable order that does not depend on how the scene walk
    // visits objects; main() relies on it when it falls back to the first camera.
    std::sort(cameras.begin(), cameras.end(),
              [](const Camera* a, const Camera* b) { return a->instanceId() < b->instanceId(); });
    return cameras;
}

int Camera::pixelWidth() const {
    const RenderSystem* render = Facility<RenderSystem>();
    return render ? render->screenWidth() : RenderSystem::kDefaultScreenWidth;
}

int Camera::pixelHeight() const {
    const RenderSystem* render = Facility<RenderSystem>();
    return render ? render->screenHeight() : RenderSystem::kDefaultScreenHeight;
}

float Camera::aspect() const {
    // The floor of 1 keeps a screen of zero height from dividing by zero. 1920 x 1080 gives about
    // 1.78.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

Matrix4 Camera::worldToCameraMatrix() const {
    return math::ViewFromPose(transform().position(), transform().rotation());
}

Matrix4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane at least 0.1% beyond the near one, so the depth range never collapses to
    // zero: near 0.3 with far 0.1 gives a far plane of 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return math::PerspectiveLH(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    return math::WorldToScreen(viewProjectionMatrix(), worldPoint, static_cast<float>(pixelWidth()),
                               static_cast<float>(pixelHeight()));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector3 screen = WorldToScreenPoint(worldPoint);
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

// Through the inverse projection: a screen pixel names a direction in view space, scaled to unit view z.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    // Maps pixels to -1..1 across the screen: pixel 1440 of 1920 is 0.75 of the width, so 0.5.
    const float ndcX = screenPoint.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screenPoint.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    const Matrix4 projection = projectionMatrix();
    // With a left-handed perspective, view x = ndcX * z / p[0][0] and view y = ndcY * z / p[1][1].
    const Vector3 view{ndcX * screenPoint.z / projection[0][0], ndcY * screenPoint.z / projection[1][1], screenPoint.z};
    // View space has no scale, so the pose is applied as rotation then position, the inverse of
    // worldToCameraMatrix().
    return transform().position() + math::Rotate(transform().rotation(), view);
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
    const Vector3 origin = transform().position();
    // Any positive depth gives the same direction, as it is normalised below; a depth of 0 would
    // put the point on the origin and leave no direction.
    const Vector3 through = ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f});
    return {origin, math::Normalized(through - origin)};
}

void Camera::OnEnable() {
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
}

void Camera::OnDisable() {
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
