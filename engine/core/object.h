#pragma once
// Game objects, their transforms and components.
//
// Lifecycle of a component (the engine drives it; tests/engine/lifecycle_test.cpp pins the order):
//   awake()       once, when its object is first active in the hierarchy (for a scene: after the
//                 whole scene is built, objects in creation order, components in attach order);
//   onEnable()    right after awake, and each time it becomes active and enabled again;
//   start()       once, before its first update(), in the frame after it was enabled;
//   fixedUpdate() every physics step; update() every frame; lateUpdate() after all updates;
//   onTrigger*/onCollisionEnter() from the physics step, after fixedUpdate;
//   onGui()       every frame, after drawing;
//   onApplicationFocus(bool) when the window gains or loses focus;
//   onDisable()   when it stops being active and enabled (its routines end with its object);
//   onDestroy()   when the object is destroyed or the scene is left (after onDisable).
// Walks over objects iterate a copy; destruction happens at the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class Engine;
class GameObject;
class Component;
class Describer;
class Collider;
struct Collision;
class Gui;
class Routine;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    /// Re-parent; keeps the world pose when `keepWorld` (the default), else keeps the local pose.
    void setParent(Transform* p, bool keepWorld = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    std::size_t childCount() const { return children_.size(); }

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRot_); }
    void setLocalPosition(const Vec3& p) {
        localPos_ = p;
        touch();
    }
    void setLocalRotation(const Quat& q) {
        localRot_ = glm::normalize(q);
        touch();
    }
    void setLocalEulerAngles(const Vec3& e) {
        localRot_ = quatFromEuler(e);
        touch();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }
    /// Changes whenever this pose or any parent's changes (or the parent itself changes), so a
    /// cache of the world pose can tell it is still good without doing the matrix work.
    /// Changes whenever this transform's own pose changes or it is re-parented.
    std::uint64_t localStamp() const { return version_; }
    std::uint64_t worldStamp() const {
        std::uint64_t m = version_;
        for (const Transform* p = parent_; p; p = p->parent_) m = p->version_ > m ? p->version_ : m;
        return m;
    }

    Vec3 position() const {
        return parent_ ? Vec3(parent_->world().toWorld * Vec4(localPos_, 1.0f)) : localPos_;
    }
    Quat rotation() const { return parent_ ? worldRotation() : localRot_; }
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    /// Local to world, scale included.
    Mat4 localToWorld() const { return world().toWorld; }
    Vec3 transformPoint(const Vec3& p) const;

    /// Turn about this object's own axis (`self`) or a world axis.
    void rotate(const Vec3& axis, float angleDeg, bool self = true);
    /// Turn about a world axis through a world point; position and orientation both turn.
    void rotateAround(const Vec3& point, const Vec3& axis, float angleDeg);
    void lookAt(const Vec3& worldPoint, const Vec3& up = kUp);

    /// For a system that keeps a copy of this world pose (the physics bridge, for static
    /// colliders): from then on a change to this transform, or to one above it, puts the changed
    /// transform once on its engine's list of moved ones (Engine::takeMoved), so the keeper looks
    /// below those instead of comparing every pose it keeps. Calls nest; unwatch() ends one.
    void watch();
    void unwatch();
    bool watched() const { return watches_ != 0; }
    /// This transform or one below it is watched.
    bool watchedBelow() const { return watchedBelow_ != 0; }

private:
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{0, 0, 0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Every change takes a fresh number from one counter, so the largest along a chain only grows.
    static inline std::uint64_t counter_ = 0;
    std::uint64_t version_ = ++counter_;
    std::uint32_t watches_ = 0;       // watch() calls on this transform
    std::uint32_t watchedBelow_ = 0;  // watches on this transform and on all below it
    bool noted_ = false;              // on the engine's list of moved ones
    void touch() {
        version_ = ++counter_;
        if (watchedBelow_ && !noted_) note();
    }
    void note();
    void addWatches(std::int64_t n);  // to this transform and every one above it
    // The world pose, worked out again only when worldStamp() says something along the chain moved
    // (game code asks for the same poses many times a frame; most of them stand still). The
    // rotation is kept apart: a moving prop's body asks for it every step, and its matrix, which
    // only its children and drawing need, is then not worked out at all.
    struct World {
        std::uint64_t stamp = 0;
        Mat4 toWorld{1.0f};
        bool inverted = false;  ///< fromWorld_ belongs to this stamp
    };
    mutable World world_;
    mutable std::uint64_t rotationStamp_ = 0;
    mutable Quat worldRotation_{1, 0, 0, 0};
    const Quat& worldRotation() const;
    // World to local, for children placed in world terms (a body's pose every physics step); made
    // only for the few transforms asked, so the many that are not stay small.
    mutable std::unique_ptr<Mat4> fromWorld_;
    const World& world() const;
    const Mat4& fromWorld() const;
    friend class GameObject;
    friend class Engine;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    /// The class name the scenario runner and the report use.
    virtual const char* className() const = 0;
    /// Names every field and public handler; see describe.h.
    virtual void describe(Describer&) {}
    /// A copy for copies of template objects; null when the class cannot be copied.
    virtual std::unique_ptr<Component> clone() const = 0;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The per-frame calls a class leaves alone mark themselves unused on their first call, so the
    // frame loop skips them from then on (a scene holds thousands of components with no update).
    virtual void fixedUpdate() { unused_ |= kNoFixedUpdate; }
    virtual void update() { unused_ |= kNoUpdate; }
    virtual void lateUpdate() { unused_ |= kNoLateUpdate; }
    virtual void onGui(Gui&) { unused_ |= kNoGui; }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) { unused_ |= kNoTriggerStay; }
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onApplicationQuit() {}
    /// The window gained (true) or lost (false) the player's focus.
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onDestroy() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    GameObject* ownerObject() override { return owner_; }

    /// False once a stay reached the base onTriggerStay (this class has none): the physics step
    /// sends the stays of every step only to the components that take them.
    bool takesTriggerStay() const { return !(unused_ & kNoTriggerStay); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

protected:
    enum : std::uint8_t {
        kNoFixedUpdate = 1,
        kNoUpdate = 2,
        kNoLateUpdate = 4,
        kNoGui = 8,
        kNoTriggerStay = 16
    };
    /// The per-frame calls (kNo... bits) its class is known not to have: they never join the
    /// frame's lists, instead of leaving them after a first call that does nothing.
    virtual std::uint8_t absentCalls() const { return 0; }

public:
    /// Runs the routine at once up to its first wait; it ends with this object's deactivation.
    void startRoutine(Routine r);
    void stopAllRoutines();
    /// Calls `fn` after `delay` seconds of scaled time; keyed by `method` for cancelling.
    void invoke(const std::string& method, float delay, std::function<void()> fn);
    void invokeRepeating(const std::string& method, float delay, float rate, std::function<void()> fn);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;

private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool described_ = false;
    std::uint8_t unused_ = 0;
    std::uint64_t order_ = 0;  ///< place in the engine's list of components (attach order)
    friend class GameObject;
    friend class Engine;
};

/// Base of concrete components: supplies the class name (D::kName) and the copy.
template <class D>
class Behaviour : public Component {
public:
    const char* className() const override { return D::kName; }
    std::uint8_t absentCalls() const override {
        if (typeid(*this) != typeid(D)) return 0;  // a class derived from D may have them
        using Frame = void (Component::*)();
        std::uint8_t bits = 0;
        if constexpr (std::is_same_v<decltype(&D::fixedUpdate), Frame>) bits |= kNoFixedUpdate;
        if constexpr (std::is_same_v<decltype(&D::update), Frame>) bits |= kNoUpdate;
        if constexpr (std::is_same_v<decltype(&D::lateUpdate), Frame>) bits |= kNoLateUpdate;
        if constexpr (std::is_same_v<decltype(&D::onGui), void (Component::*)(Gui&)>) bits |= kNoGui;
        return bits;
    }
    std::unique_ptr<Component> clone() const override {
        if constexpr (std::is_copy_constructible_v<D>) {
            return std::make_unique<D>(static_cast<const D&>(*this));
        } else {
            return nullptr;
        }
    }
};

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    /// Creation order among the engine's objects (0 for an object the engine did not make).
    std::uint64_t serial() const { return serial_; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    /// Slash-joined names from the root: "Canvas/MainPanel/Play".
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return transform_.parent_ ? &transform_.parent_->gameObject() : nullptr; }
    GameObject* child(std::size_t i) const {
        Transform* t = transform_.child(i);
        return t ? &t->gameObject() : nullptr;
    }
    /// Direct child by name, or a slash path below this object.
    GameObject* findChild(const std::string& path) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// The first component that is a T (or derives from one), or null.
    template <class T>
    T* getComponent() const {
        // Looked up by type once per object and kept; adding a component forgets what was kept.
        // Components leave only with their object, so a kept answer stays true until then.
        const void* key = &typeKey<T>;
        for (const auto& [k, c] : lookup_)
            if (k == key) return static_cast<T*>(c);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookup_.emplace_back(key, found);
        return found;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* componentByClass(const std::string& cls) const;

    Engine& engine() const { return *engine_; }
    GameObject* ownerObject() override { return this; }
    bool destroyed() const { return destroyPending_; }

private:
    void attach(std::unique_ptr<Component> c);
    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t serial_ = 0;  ///< creation order in the engine's list (0: not listed)
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    template <class T>
    static inline const char typeKey = 0;
    // Kept answers of getComponent<T>: one entry per type asked for, the component as a T.
    mutable std::vector<std::pair<const void*, void*>> lookup_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool dying_ = false;  ///< in the batch the engine is destroying now (it or an ancestor went)
    friend class Engine;
    friend class Transform;
};

// Asked of hundreds of components every frame: kept inline.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* p = getComponent<T>()) return p;
    for (auto* t : transform_.children())
        if (auto* p = t->gameObject().getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (auto* t : transform_.children()) {
        auto sub = t->gameObject().getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace eng
