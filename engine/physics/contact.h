#pragma once
// What a collision and a ray cast report.
#include "engine/core/math.h"

namespace eng {

class Collider;
class GameObject;

/// A solid contact, as the receiving side sees it.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Vec3 relativeVelocity{0, 0, 0};    ///< m/s, other body's velocity minus this one's at first touch
    Vec3 point{0, 0, 0};               ///< world, first contact point
    Vec3 normal{0, 0, 0};              ///< world, from the other collider towards this one
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  ///< m from the ray's origin
};

}  // namespace eng
