/*
 * Gathers what a component describes about itself into Field records. Collect is handed to the
 * component's describe(), which calls back once per described item, and each callback turns that
 * item into a tagged entry. References and plain values are kept as pointers into the component,
 * so writing through a Field changes the component itself.
 */
#include "app/lib/scenario/fields.h"

namespace app::scenario {

namespace {
class Collect : public eng::Describer {
public:
    explicit Collect(const std::string* only) : only_(only) {}
    std::vector<Field> out;

    void ref(const char* name, eng::RefBase& r) override {
        if (auto* f = add(name, Field::Kind::Ref)) f->ref = &r;
    }
    void refs(const char* name, const eng::RefList& list) override {
        if (auto* f = add(name, Field::Kind::Refs)) f->refs.emplace(list);
    }
    void number(const char* name, int& v) override {
        if (auto* f = add(name, Field::Kind::Int)) f->i = &v;
    }
    void number(const char* name, float& v) override {
        if (auto* f = add(name, Field::Kind::Float)) f->f = &v;
    }
    void flag(const char* name, bool& v) override {
        if (auto* f = add(name, Field::Kind::Flag)) f->b = &v;
    }
    void text(const char* name, std::string& v) override {
        if (auto* f = add(name, Field::Kind::Text)) f->s = &v;
    }
    void handler(const char* name, const std::function<void()>& fn) override {
        if (auto* f = add(name, Field::Kind::Handler)) f->handler = fn;
    }
    void handler(const char* name, const std::function<void(int)>& fn) override {
        if (auto* f = add(name, Field::Kind::HandlerInt)) f->handlerInt = fn;
    }

private:
    Field* add(const char* name, Field::Kind kind) {
        std::string n = name ? name : "";
        // A null only_ accepts everything; otherwise only the first entry of that name is kept, so
        // a repeated name cannot replace it.
        if (only_ && (n != *only_ || !out.empty())) return nullptr;
        out.push_back(Field{});
        out.back().name = std::move(n);
        out.back().kind = kind;
        // This pointer holds only until the next push_back, so the callbacks fill the entry at
        // once and do not keep it.
        return &out.back();
    }
    const std::string* only_;
};
}  // namespace

std::vector<Field> fieldsOf(eng::Component& c) {
    Collect d(nullptr);
    c.describe(d);
    // A member of a local is not moved by itself on return; without the move the whole list would
    // be copied.
    return std::move(d.out);
}

std::optional<Field> fieldOf(eng::Component& c, const std::string& name) {
    Collect d(&name);
    c.describe(d);
    if (d.out.empty()) return std::nullopt;
    return std::move(d.out.front());
}

eng::GameObject* refObject(const eng::RefBase& r) {
    eng::Object* o = r.object();
    return o ? o->ownerObject() : nullptr;
}

std::string refPath(const eng::RefBase& r) {
    eng::GameObject* g = refObject(r);
    return g ? g->path() : std::string();
}

}  // namespace app::scenario
