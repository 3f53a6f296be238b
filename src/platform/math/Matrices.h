// Transform, view and projection matrices for the left-handed game space (x right, y up, z forward) rendered
// with OpenGL (clip depth in [-1, 1]); and the world-to-screen conversion of the interface.
#pragma once

#include "platform/math/Types.h"

namespace engine::math {

// Local-to-world matrix: scale, then rotate, then translate.
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
// World-to-local matrix, the inverse of TRS(position, rotation, scale) (scale components must be non-zero).
Matrix4 InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

// View matrix of a camera at eye looking at target: in view space the camera looks along +z, x is right, y up.
Matrix4 LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up = kVector3Up);
// View matrix of a camera with a world pose (the inverse of its rotation and translation, no scale).
Matrix4 ViewFromPose(const Vector3& position, const Quaternion& rotation);
// Perspective projection for a left-handed view space: vertical field of view in degrees, aspect = width /
// height, near and far in metres (> 0). View z = near maps to depth -1, z = far to +1 (OpenGL); clip w = view z.
Matrix4 PerspectiveLH(float fovYDegrees, float aspect, float near, float far);

// Screen position of a world point: x pixels from the left, y pixels from the bottom, z = the point's distance
// along the camera's forward axis in metres (negative when behind the camera). viewProj = projection * view,
// built with PerspectiveLH (z is read from clip w). A point behind the camera gives mirrored x and y.
Vector3 WorldToScreen(const Matrix4& viewProj, const Vector3& worldPoint, float screenWidth, float screenHeight);

}  // namespace engine::math
