#pragma once
// Vectors and rotations: glm underneath, with the game's conventions on top. Angles the game sees
// are degrees; Euler angles apply z, then x, then y (about the world axes), and decompose with the
// x angle between -90 and 90, reported as 0..90 and 270..360.
//
// Space is left-handed: +x right, +y up, +z forward, as a driver sees it from behind the car; a
// positive turn about +y is clockwise seen from above (+z turns toward +x). Every view, projection
// and light matrix comes from viewMatrix / perspectiveMatrix / orthoMatrix below, so +x is drawn on
// the screen's right. glm's plain lookAt and perspective are right-handed and mirror the picture.
// A triangle a, b, c whose cross(b - a, c - a) points out of its shape is seen clockwise on screen.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Rotation from Euler angles in degrees.
Quat quatFromEuler(const Vec3& eulerDeg);
/// Euler angles in degrees, each in [0, 360), x read back within -90..90.
Vec3 eulerFromQuat(const Quat& q);
/// Rotation by `angleDeg` about `axis` (need not be normalised).
Quat angleAxis(float angleDeg, const Vec3& axis);
/// Rotation whose forward (+z) looks along `forward` with `up` kept as upright as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// World to view for an eye at `eye` looking along `forward` (+z of the view) with `up` upright.
Mat4 viewMatrix(const Vec3& eye, const Vec3& forward, const Vec3& up);
/// View to clip: vertical field of view in degrees, depth -1 at `nearClip` to 1 at `farClip`.
Mat4 perspectiveMatrix(float fovDeg, float aspect, float nearClip, float farClip);
/// View to clip for a box of the view's axes (the sun's map), depth as perspectiveMatrix.
Mat4 orthoMatrix(float left, float right, float bottom, float top, float nearClip, float farClip);

/// a + (b - a) * t with t limited to 0..1.
inline float lerp(float a, float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
/// Normalised linear interpolation of rotations, t limited to 0..1.
Quat nlerp(const Quat& a, const Quat& b, float t);
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kForward{0, 0, 1};

}  // namespace eng
