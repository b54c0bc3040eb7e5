#pragma once
// Objects that can be referenced, and the checked handle for references the scene fills in.
// A handle to an object that was never set, or that has been destroyed, reads as empty; using an
// empty handle throws MissingReference, which the engine catches around every callback.
#include <stdexcept>
#include <string>

namespace eng {

class GameObject;

/// Shared liveness flag of one object; handles keep it alive after the object is gone.
struct LifeToken {
    int refs = 0;
    bool alive = true;
};

class TokenPtr {
public:
    TokenPtr() = default;
    explicit TokenPtr(LifeToken* t) : t_(t) {
        if (t_) ++t_->refs;
    }
    TokenPtr(const TokenPtr& o) : TokenPtr(o.t_) {}
    TokenPtr(TokenPtr&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    TokenPtr& operator=(TokenPtr o) noexcept {
        std::swap(t_, o.t_);
        return *this;
    }
    ~TokenPtr() {
        if (t_ && --t_->refs == 0) delete t_;
    }
    bool alive() const { return t_ && t_->alive; }
    void markDead() {
        if (t_) t_->alive = false;
    }

private:
    LifeToken* t_ = nullptr;
};

/// Base of everything a handle can name: game objects and components.
class Object {
public:
    Object() : token_(new LifeToken) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { kill(); }
    TokenPtr token() const { return token_; }
    bool alive() const { return token_.alive(); }
    /// The game object this is, or the one it is attached to.
    virtual GameObject* ownerObject() = 0;

protected:
    void kill() { token_.markDead(); }

private:
    TokenPtr token_;
};

/// Thrown when code uses a scene reference that is empty.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const char* field)
        : std::runtime_error(std::string("reference not set: ") + (field ? field : "?")),
          field_(field ? field : "") {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { reset(o); }
    Object* object() const { return tok_.alive() ? obj_ : nullptr; }
    void reset(Object* o) {
        obj_ = o;
        tok_ = o ? o->token() : TokenPtr();
    }
    /// Field name used in the missing-reference message; the component's description sets it.
    void setName(const char* n) { name_ = n; }
    const char* name() const { return name_; }

protected:
    Object* obj_ = nullptr;
    TokenPtr tok_;
    const char* name_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T* p) : RefBase(p) {}   // NOLINT: a handle is set from a plain pointer everywhere
    Ref(T& p) : RefBase(&p) {}  // NOLINT
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    Ref& operator=(T& p) {
        reset(&p);
        return *this;
    }
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReference(name_);
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
};

}  // namespace eng
