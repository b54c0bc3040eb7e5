#pragma once
// Every component names its fields and its public handlers once, in describe(). The same
// description serves the scenario runner, the state report, the inspector overlay and the copy of
// template objects (references into the copied tree are pointed at the copies).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace eng {

/// A list of handles seen through its element type's common base.
class RefList {
public:
    template <class T>
    explicit RefList(std::vector<Ref<T>>& v)
        : size_([&v] { return v.size(); }), at_([&v](std::size_t i) -> RefBase& { return v[i]; }) {}
    std::size_t size() const { return size_(); }
    RefBase& at(std::size_t i) const { return at_(i); }

private:
    std::function<std::size_t()> size_;
    std::function<RefBase&(std::size_t)> at_;
};

class Describer {
public:
    virtual ~Describer() = default;
    virtual void ref(const char* name, RefBase& r) = 0;
    virtual void refs(const char* name, const RefList& list) = 0;
    virtual void number(const char* name, int& v) = 0;
    virtual void number(const char* name, float& v) = 0;
    virtual void flag(const char* name, bool& v) = 0;
    virtual void text(const char* name, std::string& v) = 0;
    virtual void handler(const char* name, const std::function<void()>& fn) = 0;
    virtual void handler(const char* name, const std::function<void(int)>& fn) = 0;

    template <class T>
    void field(const char* name, Ref<T>& r) {
        r.setName(name);
        ref(name, r);
    }
    template <class T>
    void field(const char* name, std::vector<Ref<T>>& v) {
        for (auto& r : v) r.setName(name);
        refs(name, RefList(v));
    }
    void field(const char* name, int& v) { number(name, v); }
    void field(const char* name, float& v) { number(name, v); }
    void field(const char* name, bool& v) { flag(name, v); }
    void field(const char* name, std::string& v) { text(name, v); }
};

/// A describer that ignores everything; subclasses pick what they need.
class DescriberBase : public Describer {
public:
    void ref(const char*, RefBase&) override {}
    void refs(const char*, const RefList&) override {}
    void number(const char*, int&) override {}
    void number(const char*, float&) override {}
    void flag(const char*, bool&) override {}
    void text(const char*, std::string&) override {}
    void handler(const char*, const std::function<void()>&) override {}
    void handler(const char*, const std::function<void(int)>&) override {}
};

}  // namespace eng
