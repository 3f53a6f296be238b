// The engine's value types: GLM vectors, quaternion and matrix under the game's names, a colour, and constants.
// Space: x right, y up, z forward (left-handed as the game sees it); metres; angles in degrees at every interface.
#pragma once

// No GLM_FORCE_* define is used anywhere: every target sees GLM's defaults, so the types are identical in every
// translation unit. Note that GLM's default constructors leave the components uninitialised; always initialise
// (`Vector3 v{0.0f}`, `kVector3Zero`, `kQuaternionIdentity`).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
// Stored as (x, y, z, w); GLM's constructor takes (w, x, y, z).
using Quaternion = glm::quat;
// Column-major, column vectors: m[column][row]; a point p maps to m * Vector4(p, 1).
using Matrix4 = glm::mat4;

inline constexpr Vector3 kVector3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVector3One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 kVector3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVector3Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 kVector3Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kVector3Back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 kVector3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVector3Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector2 kVector2Zero{0.0f, 0.0f};
inline constexpr Vector2 kVector2One{1.0f, 1.0f};
inline constexpr Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z)

// A linear RGBA colour, each channel nominally in [0, 1] (emission colours may exceed 1). Default: opaque white.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // Channel-wise interpolation, t clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t);
    // Channel-wise interpolation, t not clamped.
    static Color LerpUnclamped(const Color& from, const Color& to, float t);
    // True when every channel differs by at most `tolerance`.
    static bool Approximately(const Color& x, const Color& y, float tolerance = kTolerance);

    // Tolerance of operator== per channel (colours are compared as values, not bit patterns).
    static constexpr float kTolerance = 1e-5f;
};

inline constexpr Color kColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color kColorRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kColorBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kColorYellow{1.0f, 0.92f, 0.016f, 1.0f};

// Channel-wise product (tinting), sum, difference; scaling by a number scales all four channels.
Color operator*(const Color& x, const Color& y);
Color operator*(const Color& c, float s);
Color operator*(float s, const Color& c);
Color operator/(const Color& c, float s);
Color operator+(const Color& x, const Color& y);
Color operator-(const Color& x, const Color& y);
// Equal within Color::kTolerance per channel.
bool operator==(const Color& x, const Color& y);
bool operator!=(const Color& x, const Color& y);

}  // namespace engine
