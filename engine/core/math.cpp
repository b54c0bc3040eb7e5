#include "engine/core/math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Quat angleAxis(float angleDeg, const Vec3& axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(angleDeg * kDeg2Rad, axis / len);
}

Quat quatFromEuler(const Vec3& e) {
    // z first, then x, then y, all about world axes: q = qy * qx * qz.
    return angleAxis(e.y, kUp) * angleAxis(e.x, kRight) * angleAxis(e.z, kForward);
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // column major: m[col][row]
    // For R = Ry * Rx * Rz, row 1 col 2 is -sin(x).
    float sx = -m[2][1];
    sx = clampf(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// glm::lookAtLH, from the direction itself: eye + forward and back loses bits far from the origin.
Mat4 viewMatrix(const Vec3& eye, const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::normalize(forward), s = glm::normalize(glm::cross(up, f)), u = glm::cross(f, s);
    Mat4 m(1);
    for (int i = 0; i < 3; ++i) m[i][0] = s[i], m[i][1] = u[i], m[i][2] = f[i];
    m[3][0] = -glm::dot(s, eye);
    m[3][1] = -glm::dot(u, eye);
    m[3][2] = -glm::dot(f, eye);
    return m;
}

Mat4 perspectiveMatrix(float fovDeg, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(fovDeg * kDeg2Rad, aspect, nearClip, farClip);
}

Mat4 orthoMatrix(float left, float right, float bottom, float top, float nearClip, float farClip) {
    return glm::orthoLH_NO(left, right, bottom, top, nearClip, farClip);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    t = clampf(t, 0, 1);
    return a + (b - a) * t;
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clampf(t, 0, 1);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

}  // namespace eng
