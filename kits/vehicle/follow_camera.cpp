#include "kits/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

void FollowCamera::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("viewIndex", viewIndex);
    d.field("viewpoints", viewpoints);
    d.field("rider", rider);
    d.field("followDistance", followDistance);
    d.field("followHeight", followHeight);
    d.field("lookHeight", lookHeight);
    d.field("positionDamping", positionDamping);
    d.field("rotationDamping", rotationDamping);
    d.handler("forwardThrottle", std::function<void(int)>([this](int v) { forwardThrottle(float(v)); }));
}

namespace {

constexpr float kCell = 8;           // m, of the grid the props are filed in
constexpr float kJumpMetres = 8;     // a move this much beyond what the target's speed explains is a jump
constexpr float kFadeEvery = 0.1f;   // s of real time between looks at the sight line
constexpr float kFadeMargin = 0.3f;  // m around the sight line a prop must keep clear of
constexpr float kSmallest = 1.0f;    // m from its centre to its corners, of a prop that can hide a car

std::int64_t cellKey(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
}
int cellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }

// Whether a post this slim is looked past: it hides the car only for a moment, and pulling in
// front of it would jerk the camera up to the car's bumper and back.
bool thinPost(const eng::Collider& c) {
    const eng::Mat4 w = c.transform().localToWorld();
    float sx = glm::length(eng::Vec3(w[0])), sz = glm::length(eng::Vec3(w[2]));
    if (auto* b = dynamic_cast<const eng::BoxCollider*>(&c))
        return b->size.x * sx <= FollowCamera::kThinPost && b->size.z * sz <= FollowCamera::kThinPost;
    if (auto* k = dynamic_cast<const eng::CapsuleCollider*>(&c))
        return k->direction == 1 && 2 * k->radius * std::max(sx, sz) <= FollowCamera::kThinPost;
    return false;
}

// Whether the segment a..b passes within `margin` of the unit box under `w` (a mesh's bounds).
bool segmentMeetsBox(const eng::Mat4& w, const eng::Vec3& a, const eng::Vec3& b, float margin) {
    const eng::Vec3 centre(w[3]);
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        eng::Vec3 axis(w[i]);
        float len = glm::length(axis);
        if (len < 1e-6f) return false;
        axis /= len;
        float half = 0.5f * len + margin;
        float p = glm::dot(a - centre, axis), d = glm::dot(b - a, axis);
        if (std::abs(d) < 1e-9f) {
            if (std::abs(p) > half) return false;
            continue;
        }
        float t0 = (-half - p) / d, t1 = (half - p) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

bool within(const eng::Transform& t, const eng::Transform& root) {
    for (const eng::Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

void FollowCamera::lateUpdate() { place(engine().time().deltaTime); }

void FollowCamera::onDisable() { restoreFaded(); }

void FollowCamera::forwardThrottle(float v) {
    track(*target);
    if (vehicle_) vehicle_->holdThrottle(v);
}

void FollowCamera::snap() { place(-1); }

// t < 0 puts the camera at its wanted pose at once.
void FollowCamera::place(float t) {
    if (!target) return;
    eng::Transform& me = transform();
    // With the rider hidden a stunt double flies from where the vehicle is, through any viewpoint
    // on it: the chase view shows the stunt until the rider is back.
    if (viewIndex > 0 && viewIndex <= static_cast<int>(viewpoints.size()) &&
        (!rider || rider->activeInHierarchy())) {
        eng::GameObject& vp = *viewpoints[viewIndex - 1];
        me.setPositionAndRotation(vp.transform().position(), vp.transform().rotation());
        restoreFaded();
        hasLast_ = false;
        return;
    }
    track(*target);
    eng::Transform& tt = target->transform();
    // Out of a viewpoint (or at the first frame) there is no chase pose to ease from: easing from
    // the bonnet back to the chase pose would pass through the car.
    if (!hasLast_) t = -1;
    // Further than the target's own speed could take it in this frame: it was put there.
    if (hasLast_ && t >= 0) {
        float speed = body_ ? glm::length(body_->velocity()) : 0;
        if (glm::distance(tt.position(), lastAt_) > kJumpMetres + 2 * speed * t) t = -1;
    }
    lastAt_ = tt.position();
    hasLast_ = true;
    eng::Vec3 fwd = tt.forward();
    fwd.y = 0;
    // Straight up or down: keep the last heading rather than spin.
    if (glm::length(fwd) < 1e-3f) fwd = me.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = eng::kForward;
    fwd = glm::normalize(fwd);
    eng::Vec3 lookAt = tt.position() + eng::kUp * lookHeight;
    // The sight line shapes only the picture: with no frame drawn (headless) it is not kept.
    const bool drawn = engine().drawsFrames();
    eng::Vec3 wantPos = tt.position() - fwd * followDistance + eng::kUp * followHeight;
    if (drawn) wantPos = unblocked(wanted_, lookAt, wantPos);
    eng::Quat wantRot = eng::lookRotation(lookAt - wantPos);
    if (t < 0) {
        me.setPositionAndRotation(wantPos, wantRot);
    } else {
        float kp = 1 - std::exp(-positionDamping * t);
        float kr = 1 - std::exp(-rotationDamping * t);
        me.setPosition(eng::lerp(me.position(), wantPos, kp));
        // Easing in from behind a ramp would show the inside of the ramp: jump in front of it at once.
        if (drawn) me.setPosition(unblocked(eased_, lookAt, me.position()));
        me.setRotation(eng::nlerp(me.rotation(), wantRot, kr));
    }
    // A few times a second is enough to keep a prop from hiding the car for longer than a blink.
    if (!drawn) {
        restoreFaded();
        return;
    }
    double now = engine().time().unscaledTime;
    if (t < 0 || now - fadedAt_ >= kFadeEvery) {
        fadedAt_ = now;
        fadeBlockers(me.position(), lookAt);
    }
}

void FollowCamera::indexProps() {
    restoreFaded();
    props_.clear();
    cells_.clear();
    indexedLoads_ = engine().sceneLoads();
    indexedTarget_ = target.get();
    const eng::Transform* car = target ? &target->transform() : nullptr;
    for (eng::Component* c : engine().components()) {
        if (typeid(*c) != typeid(eng::MeshRenderer)) continue;
        auto* r = static_cast<eng::MeshRenderer*>(c);
        // The ground and the water lie under every sight line; see-through things hide nothing;
        // what is hidden now (the garage's other cars, a blast) is no scenery.
        if (r->mesh == eng::MeshKind::Plane || r->color.a < 0.999f || !r->isActiveAndEnabled()) continue;
        eng::Transform& t = r->transform();
        if (car && within(t, *car)) continue;
        // Solid things are the pull-in's, unless thin.
        const eng::Collider* solid = nullptr;
        for (const eng::Transform* p : {&t, t.parent()}) {
            auto* col = p ? p->gameObject().getComponent<eng::Collider>() : nullptr;
            if (col && !col->isTrigger) {
                solid = col;
                break;
            }
        }
        if (solid && !thinPost(*solid)) continue;
        const eng::Mat4 w = t.localToWorld();
        float half = 0.5f * std::sqrt(glm::dot(eng::Vec3(w[0]), eng::Vec3(w[0])) +
                                      glm::dot(eng::Vec3(w[1]), eng::Vec3(w[1])) +
                                      glm::dot(eng::Vec3(w[2]), eng::Vec3(w[2])));
        // Smaller than the car itself (a coin, a wheel rim), it cannot hide it.
        if (half < kSmallest) continue;
        float reach = half + kFadeMargin;
        auto index = static_cast<std::uint32_t>(props_.size());
        props_.push_back({r, eng::Vec3(w[3]), reach, 0});
        for (int x = cellOf(w[3].x - reach); x <= cellOf(w[3].x + reach); ++x)
            for (int z = cellOf(w[3].z - reach); z <= cellOf(w[3].z + reach); ++z)
                cells_[cellKey(x, z)].push_back(index);
    }
}

void FollowCamera::fadeBlockers(const eng::Vec3& eye, const eng::Vec3& at) {
    // The level's scenery is laid out with its scene: filed again when the scene or the target changes.
    if (engine().sceneLoads() != indexedLoads_ || target.get() != indexedTarget_) indexProps();
    ++fadePass_;
    eng::Vec3 d = at - eye;
    float len = glm::length(d);
    // The car's own end is left out: what it stands on or touches does not hide it.
    eng::Vec3 a = eye, b = len > 1 ? at - d / len : eye;
    std::vector<Faded> still;
    still.reserve(faded_.size());
    auto keep = [&](eng::MeshRenderer& r) {
        for (Faded& f : faded_)
            if (f.look.get() == &r) {
                still.push_back(f);
                f.look = nullptr;
                return;
            }
        still.push_back({&r, r.color.a});
        r.color.a = std::min(r.color.a, fadeAlpha);
    };
    int steps = std::max(1, static_cast<int>(std::ceil(len / (kCell * 0.5f))));
    std::int64_t last = 0;
    bool any = false;
    for (int i = 0; i <= steps; ++i) {
        eng::Vec3 p = eng::lerp(a, b, static_cast<float>(i) / static_cast<float>(steps));
        std::int64_t key = cellKey(cellOf(p.x), cellOf(p.z));
        if (any && key == last) continue;
        any = true;
        last = key;
        auto cell = cells_.find(key);
        if (cell == cells_.end()) continue;
        for (std::uint32_t index : cell->second) {
            Prop& prop = props_[index];
            if (prop.checked == fadePass_) continue;
            prop.checked = fadePass_;
            // Its bounds as filed first: most of a cell's props are nowhere near the line.
            eng::Vec3 ab = b - a;
            float along = glm::dot(prop.centre - a, ab) / std::max(glm::dot(ab, ab), 1e-6f);
            eng::Vec3 off = prop.centre - (a + ab * std::clamp(along, 0.0f, 1.0f));
            if (glm::dot(off, off) > prop.reach * prop.reach) continue;
            eng::MeshRenderer* r = prop.look.get();
            if (!r || !r->isActiveAndEnabled()) continue;
            if (segmentMeetsBox(r->transform().localToWorld(), a, b, kFadeMargin)) keep(*r);
        }
    }
    // What no longer stands in the way gets its own colour back (the ones kept were taken out).
    restoreFaded();
    faded_.swap(still);
}

void FollowCamera::restoreFaded() {
    for (Faded& f : faded_)
        if (eng::MeshRenderer* r = f.look.get()) r->color.a = f.alpha;
    faded_.clear();
}

void FollowCamera::track(eng::GameObject& car) {
    // Components are only ever added, so the same count means the same answers.
    if (bodyOf_.get() == &car && bodyParts_ == car.components().size()) return;
    bodyOf_ = &car;
    bodyParts_ = car.components().size();
    body_ = car.getComponent<eng::Rigidbody>();
    vehicle_ = car.getComponent<VehicleController>();
    wanted_.cast = eased_.cast = false;
}

eng::PhysicsWorld* FollowCamera::world() {
    if (engine().physics() != hook_) {
        hook_ = engine().physics();
        world_ = dynamic_cast<eng::PhysicsWorld*>(engine().physics());
        wanted_.cast = eased_.cast = false;
        near_ = eng::PhysicsWorld::Nearby(near_.margin);  // what it kept was another world's
    }
    return world_;
}

eng::Vec3 FollowCamera::unblocked(Sight& s, const eng::Vec3& from, const eng::Vec3& to) {
    eng::PhysicsWorld* w = world();
    eng::Vec3 d = to - from;
    float len = glm::length(d);
    if (!w || len < 1e-3f) return to;
    eng::Vec3 dir = d / len;
    // Standing (or creeping) still in a still world, the same line would be cast again and again.
    bool same = s.cast && s.revision == w->revision() && !w->movedBesides(body_) &&
                glm::distance(s.from, from) < kRecast && glm::distance(s.to, to) < kRecast;
    if (!same) {
        // Past thin posts (faded instead); a post's chord along a sight line this flat is under 3 m.
        float at = -1, done = 0;
        for (int i = 0; i < 4 && done < len; ++i) {
            eng::RaycastHit hit;
            if (!w->raycastNear(near_, from + dir * done, dir, len - done, hit, body_)) break;
            if (!hit.collider || !thinPost(*hit.collider)) {
                at = done + hit.distance;
                break;
            }
            done += hit.distance + 1.5f * kThinPost;
        }
        s = {from, to, at, w->revision(), true};
    }
    if (s.hit < 0 || s.hit > len) return to;
    return from + dir * std::max(s.hit - kClearance, 0.0f);
}

}  // namespace kits
