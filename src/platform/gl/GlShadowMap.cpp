// The sun's shadow map and its fit to the view.
#include "platform/gl/GlShadowMap.h"

#include "platform/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

GlShadowMap::~GlShadowMap() { Release(); }

void GlShadowMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    framebuffer_ = depth_ = 0;
    size_ = 0;
}

bool GlShadowMap::Build(int size) {
    if (depth_ && size == size_) return true;
    Release();
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, with linear filtering: each tap is already a 2 x 2 blend of comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::Warning("The GL driver refused a {0} x {0} shadow map; the scene is drawn without sun shadows.", size);
        Release();
        return false;
    }
    size_ = size;
    return true;
}

const Matrix4& GlShadowMap::Fit(const Vector3& sunDirection, const Vector3& cameraPosition,
                                const Quaternion& cameraRotation, float fieldOfViewDegrees, float aspect,
                                float nearClip, float distance) {
    // The slice of the view from the near plane to `distance`: its bounding sphere, centred on the view axis.
    const float tanY = std::tan(glm::radians(std::clamp(fieldOfViewDegrees, 1.0f, 170.0f)) * 0.5f);
    const float tanX = tanY * aspect;
    const float diagonal2 = tanX * tanX + tanY * tanY;
    const float n = std::max(nearClip, 0.01f);
    const float f = std::max(distance, n + 1.0f);
    // Centre at depth c on the axis, equidistant from the near and far corners (clamped to the slice).
    const float c = std::clamp(0.5f * (f + n) * (1.0f + diagonal2), n, f);
    const float radius = std::sqrt((f - c) * (f - c) + f * f * diagonal2);
    const Vector3 forward = cameraRotation * Vector3(0.0f, 0.0f, 1.0f);
    Vector3 centre = cameraPosition + forward * c;

    // The sun's frame; an up axis that is not along the light.
    const Vector3 light = glm::normalize(sunDirection);
    const Vector3 up = std::abs(light.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Matrix4 rotation = glm::lookAtLH(Vector3(0.0f), light, up);
    // Move the centre in whole texels of the sun's view, so the map's texels stay on the same ground.
    const float texel = 2.0f * radius / static_cast<float>(std::max(size_, 1));
    Vector3 inLight = Vector3(rotation * Vector4(centre, 1.0f));
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    centre = Vector3(glm::inverse(rotation) * Vector4(inLight, 1.0f));

    // Casters up to 150 m towards the sun from the slice still throw their shadow into it.
    constexpr float kCasterReach = 150.0f;
    const Matrix4 view = glm::lookAtLH(centre - light * (radius + kCasterReach), centre, up);
    const Matrix4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReach);
    viewProjection_ = projection * view;
    texelWorldSize_ = texel;
    centre_ = centre;
    radius_ = radius;
    return viewProjection_;
}

void GlShadowMap::BeginCasters() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

Matrix4 GlShadowMap::textureMatrix() const {
    // Clip space -1..1 to texture space 0..1 on every axis.
    const Matrix4 bias = glm::translate(Matrix4{1.0f}, Vector3(0.5f)) * glm::scale(Matrix4{1.0f}, Vector3(0.5f));
    return bias * viewProjection_;
}

}  // namespace engine
