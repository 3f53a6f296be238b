// Transform, view and projection matrices (left-handed space, OpenGL depth range) and world-to-screen.
#include "platform/math/Matrices.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

namespace engine::math {

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const glm::mat3 r = glm::mat3_cast(Normalized(rotation));
    Matrix4 m{1.0f};
    m[0] = Vector4(r[0] * scale.x, 0.0f);
    m[1] = Vector4(r[1] * scale.y, 0.0f);
    m[2] = Vector4(r[2] * scale.z, 0.0f);
    m[3] = Vector4(position, 1.0f);
    return m;
}

// (T R S)^-1 = S^-1 R^T T^-1: the rows of R^T divided by the scale, then the moved origin.
Matrix4 InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const glm::mat3 rt = glm::transpose(glm::mat3_cast(Normalized(rotation)));
    glm::mat3 linear;
    for (int column = 0; column < 3; ++column) linear[column] = rt[column] / scale;
    Matrix4 m{1.0f};
    m[0] = Vector4(linear[0], 0.0f);
    m[1] = Vector4(linear[1], 0.0f);
    m[2] = Vector4(linear[2], 0.0f);
    m[3] = Vector4(-(linear * position), 1.0f);
    return m;
}

// Built on LookRotation so that eye == target (identity orientation) and a view along `up` stay finite.
Matrix4 LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return ViewFromPose(eye, LookRotation(target - eye, up));
}

Matrix4 ViewFromPose(const Vector3& position, const Quaternion& rotation) {
    return InverseTRS(position, rotation, kVector3One);
}

Matrix4 PerspectiveLH(float fovYDegrees, float aspect, float near, float far) {
    return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect, near, far);
}

Vector3 WorldToScreen(const Matrix4& viewProj, const Vector3& worldPoint, float screenWidth, float screenHeight) {
    const Vector4 clip = viewProj * Vector4(worldPoint, 1.0f);
    constexpr float kTinyW = 1e-20f;
    const float w = std::fabs(clip.w) < kTinyW ? (clip.w < 0.0f ? -kTinyW : kTinyW) : clip.w;
    const float ndcX = clip.x / w;
    const float ndcY = clip.y / w;
    return {(ndcX * 0.5f + 0.5f) * screenWidth, (ndcY * 0.5f + 0.5f) * screenHeight, clip.w};
}

}  // namespace engine::math
