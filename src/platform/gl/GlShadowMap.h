// The sun's shadow map: one depth texture seen from the sun, fitted each frame around the part of the camera's
// view nearest to it. The fit is a sphere around that slice of the view (its size does not change as the camera
// turns) whose centre moves in whole texels, so shadow edges stand still while the camera moves.
#pragma once

#include "platform/math/Types.h"

#include "platform/gl/GlApi.h"

namespace engine {

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Makes (or remakes at a new size) the depth texture and its framebuffer; false after one warning when the
    // driver refuses them (the scene is then drawn without shadows).
    bool Build(int size);
    void Release();

    // Fits the sun's view around the camera's view from its near plane out to `distance` metres.
    // `sunDirection` is the direction the light travels (world, unit). Returns the sun's view-projection.
    const Matrix4& Fit(const Vector3& sunDirection, const Vector3& cameraPosition, const Quaternion& cameraRotation,
                       float fieldOfViewDegrees, float aspect, float nearClip, float distance);

    // Binds the framebuffer and clears it for the casters; the caller draws them with `viewProjection()`.
    void BeginCasters();

    GLuint texture() const { return depth_; }
    int size() const { return size_; }
    const Matrix4& viewProjection() const { return viewProjection_; }
    // World to the map's texture space: x, y in 0..1 across the map, z the depth in 0..1.
    Matrix4 textureMatrix() const;
    // The fitted sphere of the view that receives shadows: world centre and radius, metres.
    const Vector3& receiverCentre() const { return centre_; }
    float receiverRadius() const { return radius_; }
    // Width of one texel on the ground, metres (for the receivers' normal offset).
    float texelWorldSize() const { return texelWorldSize_; }

private:
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
    int size_ = 0;
    Matrix4 viewProjection_{1.0f};
    float texelWorldSize_ = 0.05f;
    Vector3 centre_{0.0f};
    float radius_ = 1.0f;
};

}  // namespace engine
