// A camera: where the scene is seen from (its object's pose), its lens, and the conversions between world
// points and screen pixels. View and projection are left-handed (x right, y up, looking along +z).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/render/Ray.h"

#include <vector>

namespace engine {

class Engine;

enum class CameraClearFlags { Skybox, SolidColor, Depth };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr const char* names[] = {"Skybox", "SolidColor", "Depth"};
};

class Camera final : public Behaviour {
public:
    ENGINE_COMPONENT(Camera, Behaviour)
    static void Reflect(TypeBuilder<Camera>& type);

    // Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    // Near and far clip distances along the view axis, metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Drawing order among cameras: lower first.
    float depth = 0.0f;
    // What fills the screen before drawing: the sky of the render settings, a plain colour, or nothing.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // The plain clear colour (linear).
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    // The main camera of the current engine (Engine::Current()): the first live camera tagged "MainCamera",
    // else the first live camera, in creation order; nullptr when no camera is live.
    static Camera* main();
    static Camera* main(const Engine& engine);
    // Every live camera of the engine, in creation order.
    static std::vector<Camera*> allCameras(const Engine& engine);

    // Size of the screen the camera draws to, pixels (the render system's screen; 1920 x 1080 without one).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to view space (no scale; the camera's world position and rotation).
    Matrix4 worldToCameraMatrix() const;
    // View to clip space (OpenGL depth range).
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Pixels from the left and from the bottom of the screen; z = metres in front of the camera (negative
    // behind it).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    // As WorldToScreenPoint, in 0..1 of the screen.
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    // The world point at screen pixel (x, y) and `screenPoint.z` metres in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    // The ray from the camera's position through screen pixel (x, y) (pixels from the bottom left).
    Ray ScreenPointToRay(const Vector2& screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
