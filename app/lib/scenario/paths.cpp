#include "app/lib/scenario/paths.h"

#include <regex>

#include "engine/ui/widgets.h"

namespace app::scenario {

std::optional<ParsedPath> parsePath(const std::string& path, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<ParsedPath> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (path.empty()) return fail("empty path");
    ParsedPath p;
    if (path.find('/') != std::string::npos) {
        p.form = ParsedPath::Form::ObjectPath;
        return p;
    }
    if (path.find('.') == std::string::npos) {
        p.form = ParsedPath::Form::Name;
        return p;
    }
    static const std::regex re(R"(^([A-Za-z_][A-Za-z0-9_]*)\.([^.\[\]]+)(?:\[([0-9]{1,9})\])?$)");
    std::smatch m;
    if (!std::regex_match(path, m, re))
        return fail("not a path: use Class.field, Class.field[index] or A/B/C");
    p.form = ParsedPath::Form::ClassField;
    p.cls = m[1];
    p.field = m[2];
    if (m[3].matched) p.index = std::stoul(m[3]);
    return p;
}

eng::Component* liveComponent(eng::Engine& e, const std::string& cls) {
    eng::Component* first = nullptr;
    for (auto* c : e.components())
        if (c->alive() && !c->gameObject().destroyed() && cls == c->className()) {
            first = c;
            break;
        }
    if (!first) return nullptr;
    for (const char* slot : {"inst", "instance"}) {
        auto f = fieldOf(*first, slot);
        if (!f || f->kind != Field::Kind::Ref) continue;
        auto* live = dynamic_cast<eng::Component*>(f->ref->object());
        if (live && cls == live->className() && !live->gameObject().destroyed()) return live;
    }
    return first;
}

std::string Target::whyNoObject() const {
    if (object) return "";
    if (!field) return "names no object";
    switch (field->kind) {
        case Field::Kind::Ref:
            return "the reference is empty";
        case Field::Kind::Refs:
            return index ? "the list entry is empty" : "is a list: add [index]";
        case Field::Kind::Handler:
        case Field::Kind::HandlerInt:
            return "is a handler, not a reference";
        default:
            return "is a value, not a reference";
    }
}

namespace {
void pointAt(Target& t, eng::RefBase& r) {
    eng::Object* o = r.object();
    if (!o) return;
    t.component = dynamic_cast<eng::Component*>(o);
    t.object = o->ownerObject();
    if (t.object && t.object->destroyed()) t.object = nullptr, t.component = nullptr;
}
}  // namespace

Resolved resolve(eng::Engine& e, const std::string& path) {
    std::string why;
    auto parsed = parsePath(path, &why);
    if (!parsed) return {std::nullopt, why};
    Target t;
    if (parsed->form == ParsedPath::Form::ObjectPath) {
        t.object = e.find(path);
        if (!t.object) return {std::nullopt, "no object at this path"};
        return {t, ""};
    }
    if (parsed->form == ParsedPath::Form::Name) {
        t.object = e.find(path);
        if (!t.object)
            if ((t.component = liveComponent(e, path))) t.object = &t.component->gameObject();
        if (!t.object) return {std::nullopt, "no active object and no component of this name"};
        return {t, ""};
    }
    t.owner = liveComponent(e, parsed->cls);
    // An object named like "Car.001" is still found by its name.
    if (!t.owner && (t.object = e.find(path))) return {t, ""};
    if (!t.owner)
        return {std::nullopt, "no component of class " + parsed->cls + " in scene '" + e.sceneName() + "'"};
    t.field = fieldOf(*t.owner, parsed->field);
    if (!t.field)
        return {std::nullopt, parsed->cls + " describes no field or handler '" + parsed->field + "'"};
    if (parsed->index) {
        if (t.field->kind != Field::Kind::Refs) return {std::nullopt, parsed->field + " is not a list"};
        std::size_t n = t.field->refs->size();
        if (*parsed->index >= n)
            return {std::nullopt, "index " + std::to_string(*parsed->index) + " is past the end of " +
                                      parsed->field + " (" + std::to_string(n) + " entries)"};
        t.index = parsed->index;
        pointAt(t, t.field->refs->at(*t.index));
    } else if (t.field->kind == Field::Kind::Ref) {
        pointAt(t, *t.field->ref);
    }
    return {t, ""};
}

std::optional<std::string> shownText(const Target& t) {
    auto fromButton = [](const eng::Button& b) -> std::string {
        if (!b.label.empty()) return b.label;
        auto* txt = b.gameObject().getComponentInChildren<eng::Text>(true);
        return txt ? txt->text : std::string();
    };
    if (auto* c = dynamic_cast<eng::InputField*>(t.component)) return c->text();
    if (auto* c = dynamic_cast<eng::Text*>(t.component)) return c->text;
    if (auto* c = dynamic_cast<eng::Button*>(t.component)) return fromButton(*c);
    if (!t.object) return std::nullopt;
    if (auto* c = t.object->getComponent<eng::InputField>()) return c->text();
    if (auto* c = t.object->getComponent<eng::Text>()) return c->text;
    if (auto* c = t.object->getComponent<eng::Button>()) return fromButton(*c);
    return std::nullopt;
}

std::optional<bool> interactableOf(const Target& t) {
    if (auto* b = widgetOf<eng::Button>(t)) return b->interactable;
    if (auto* s = widgetOf<eng::Slider>(t)) return s->interactable;
    if (auto* i = widgetOf<eng::InputField>(t)) return i->interactable;
    return std::nullopt;
}

}  // namespace app::scenario
