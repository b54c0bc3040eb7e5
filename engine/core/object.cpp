/*
 * Keeps the transform tree with its cached world poses, and passes what components and objects ask
 * for on to their engine. A pose change takes a new version number; readers compare the highest
 * number along the parent chain with the stamp of their cache and recompute only when the two
 * differ. Watch counts are kept on the ancestors too, so a change knows at once whether the
 * engine's list of moved transforms needs it.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"

namespace eng {

// Transform -------------------------------------------------------------------------------------

const Transform::World& Transform::world() const {
    std::uint64_t stamp = worldStamp();
    if (world_.stamp == stamp) return world_;
    // translate * rotate * scale, written out: the same numbers without two matrix products.
    Mat4 local = glm::mat4_cast(localRot_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPos_, 1.0f);
    if (parent_) {
        // Both are affine (bottom row 0 0 0 1): the product without its terms that add zero.
        const Mat4& up = parent_->world().toWorld;
        Mat4& m = world_.toWorld;
        for (int c = 0; c < 3; ++c) m[c] = up[0] * local[c][0] + up[1] * local[c][1] + up[2] * local[c][2];
        m[3] = up[0] * local[3][0] + up[1] * local[3][1] + up[2] * local[3][2] + up[3];
    } else {
        world_.toWorld = local;
    }
    world_.stamp = stamp;
    // The stored inverse belongs to the previous matrix; fromWorld() makes a new one when next
    // asked.
    world_.inverted = false;
    return world_;
}

const Quat& Transform::worldRotation() const {
    std::uint64_t stamp = worldStamp();
    if (rotationStamp_ != stamp) {
        // Needs a parent: rotation() answers for a root itself and does not come here. Scale plays
        // no part, as only rotations are multiplied.
        worldRotation_ = glm::normalize(parent_->rotation() * localRot_);
        rotationStamp_ = stamp;
    }
    return worldRotation_;
}

const Mat4& Transform::fromWorld() const {
    const World& w = world();
    if (!w.inverted) {
        if (!fromWorld_) fromWorld_ = std::make_unique<Mat4>();
        *fromWorld_ = glm::inverse(w.toWorld);
        world_.inverted = true;
    }
    return *fromWorld_;
}

Transform::~Transform() {
    // The engine's list holds plain pointers, so this one must leave before the object is gone.
    // The flag spares other transforms the search.
    if (noted_) std::erase(owner_->engine().moved_, this);
}

void Transform::note() {
    noted_ = true;
    owner_->engine().moved_.push_back(this);
}

void Transform::addWatches(std::int64_t n) {
    // Ancestors are counted too, because moving one of them also moves the watched pose below it.
    for (Transform* t = this; t; t = t->parent_)
        t->watchedBelow_ = static_cast<std::uint32_t>(t->watchedBelow_ + n);
}

void Transform::watch() {
    ++watches_;
    addWatches(1);
}

void Transform::unwatch() {
    // A call without a matching watch() is ignored; otherwise the unsigned counts here and above
    // would wrap below zero.
    if (!watches_) return;
    --watches_;
    addWatches(-1);
}

void Transform::setPosition(const Vec3& p) {
    if (!parent_) {
        localPos_ = p;
        touch();
        return;
    }
    // Takes the world point into the parent's terms: under an unturned, unscaled parent at (10, 0,
    // 0), p = (12, 0, 0) is stored as (2, 0, 0).
    localPos_ = Vec3(parent_->fromWorld() * Vec4(p, 1.0f));
    touch();
}

void Transform::setRotation(const Quat& q) {
    // Solves parent * local = q: with the parent turned 90 degrees about y and q at 120 about y,
    // the local turn is 30.
    localRot_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    touch();
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* p, bool keepWorld) {
    if (p == parent_ || p == this) return;
    for (Transform* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a loop
    // Read while the old parent still applies; after the switch these would give the pose under
    // the new one.
    Vec3 wp = position();
    Quat wr = rotation();
    // The watches below this one move with it to the new chain above.
    const std::uint32_t below = watchedBelow_;
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        if (below) parent_->addWatches(-static_cast<std::int64_t>(below));
    }
    parent_ = p;
    if (p && below) p->addWatches(below);
    // The stamp alone could miss the switch: with version 9 here and parents at 3 and 5, both
    // chains give 9, and the old world pose would be kept.
    touch();
    if (p) p->children_.push_back(this);
    if (keepWorld) {
        // Only position and rotation are restored. The local scale stays, so the world size
        // follows the new parent's scale.
        setPosition(wp);
        setRotation(wr);
    }
    owner_->engine().onActiveChanged(*owner_);
}

void Transform::rotate(const Vec3& axis, float angleDeg, bool self) {
    Quat r = angleAxis(angleDeg, axis);
    // The order picks the axis: r on the right turns about the object's own axis, r on the left
    // about the world's.
    if (self)
        setLocalRotation(localRot_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
    Quat r = angleAxis(angleDeg, axis);
    // Turns the offset from the point: a position of (0, 0, 1) turned 90 degrees about +y around
    // the origin becomes (1, 0, 0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A target at this very position gives no direction, so the rotation is left alone.
    if (glm::length(d) < 1e-9f) return;
    setRotation(lookRotation(d, up));
}

// Component -------------------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
// owner_ is null until attach(), so a component's constructor must not call this, transform() or
// the timer and routine calls below.
Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    engine().onEnabledChanged(*this);
}

void Component::startRoutine(Routine r) { engine().startRoutine(*this, std::move(r)); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }
void Component::invoke(const std::string& method, float delay, std::function<void()> fn) {
    engine().addTimer(*this, method, delay, 0, std::move(fn));
}
void Component::invokeRepeating(const std::string& method, float delay, float rate,
                                std::function<void()> fn) {
    // A rate of zero or less becomes a tiny period, since 0 is what invoke() passes for a single
    // call.
    engine().addTimer(*this, method, delay, rate > 0 ? rate : 0.0001, std::move(fn));
}
void Component::cancelInvoke(const std::string& method) { engine().cancelTimers(*this, &method); }
void Component::cancelInvoke() { engine().cancelTimers(*this, nullptr); }
bool Component::isInvoking(const std::string& method) const { return engine().hasTimer(*this, method); }

// GameObject ------------------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::exchange(tag_, std::move(t));
    // Serial 0 means the engine does not list this object, so there is nothing to retag.
    if (serial_) engine_->retag(*this, old);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (GameObject* a = parent(); a; a = a->parent()) p = a->name_ + "/" + p;
    return p;
}

GameObject* GameObject::findChild(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* t : transform_.children()) {
        GameObject& c = t->gameObject();
        if (c.name_ == head && !c.destroyPending_) {
            if (slash == std::string::npos) return &c;
            // A miss here is not final, as siblings may share a name: for "A/B" with two children
            // A, the second is tried when the first has no B.
            if (auto* r = c.findChild(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    engine_->onActiveChanged(*this);
}

Component* GameObject::componentByClass(const std::string& cls) const {
    for (auto& c : components_)
        if (cls == c->className()) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // Set before the engine hears of the component, as its transform() and engine() go through the
    // owner.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Kept answers include nulls for types not found earlier, which the new component may now
    // satisfy.
    lookup_.clear();
    engine_->onAttached(ref);
}

}  // namespace eng
