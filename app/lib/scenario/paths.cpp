/*
 * Turns the path text of a scenario into things in the running scene. parsePath decides the form
 * by syntax alone, resolve then looks up the object, component or field in the engine, and the
 * resulting Target is what the widget readers at the end work on. A path can resolve and still
 * name no object, for instance when it leads to a number or an empty reference, so callers that
 * need an object test for it and ask whyNoObject for the message.
 */
#include "app/lib/scenario/paths.h"

#include <string_view>

#include "app/lib/scenario/validate.h"
#include "engine/ui/widgets.h"

namespace app::scenario {

namespace {
bool identStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool identChar(char c) { return identStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

// A slash decides first, so "Canvas/Car.001" is an object path in spite of its dot. Without a
// slash, the first dot separates class and field, and text with neither is a plain name.
std::optional<ParsedPath> parsePath(const std::string& path, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<ParsedPath> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (path.empty()) return fail("empty path");
    if (path.size() > kMaxPathBytes) return fail("path too long: more than 1024 bytes");
    ParsedPath p;
    if (path.find('/') != std::string::npos) {
        p.form = ParsedPath::Form::ObjectPath;
        return p;
    }
    const auto dot = path.find('.');
    if (dot == std::string::npos) {
        p.form = ParsedPath::Form::Name;
        return p;
    }
    // Class.field or Class.field[index]: an identifier, one dot, a field name without dots or
    // brackets, and at most nine digits of index.
    const char* notPath = "not a path: use Class.field, Class.field[index] or A/B/C";
    std::string_view cls(path.data(), dot), rest(path.data() + dot + 1, path.size() - dot - 1);
    if (cls.empty() || !identStart(cls[0])) return fail(notPath);
    for (char c : cls)
        if (!identChar(c)) return fail(notPath);
    std::string_view field = rest, index;
    if (const auto open = rest.find('['); open != std::string_view::npos) {
        // With "[" present and "]" last, rest has at least open + 2 characters, so the length
        // below cannot wrap. In "Car.wheels[12]", rest is "wheels[12]", open is 6, and the index
        // takes 10 - 6 - 2 = 2 characters, "12".
        if (rest.back() != ']') return fail(notPath);
        field = rest.substr(0, open);
        index = rest.substr(open + 1, rest.size() - open - 2);
        // Nine digits give at most 999999999, which fits even a 32-bit unsigned long, so stoul
        // below cannot throw for range.
        if (index.empty() || index.size() > 9) return fail(notPath);
        for (char c : index)
            if (c < '0' || c > '9') return fail(notPath);
    }
    // Refuses a second dot ("A.b.c"), a stray "]" and an index with no field before it ("A.[0]").
    if (field.empty() || field.find_first_of(".[]") != std::string_view::npos) return fail(notPath);
    p.form = ParsedPath::Form::ClassField;
    p.cls = cls;
    p.field = field;
    if (!index.empty()) p.index = std::stoul(std::string(index));
    return p;
}

// The first living instance serves to read the class-wide slots, since those are reached through a
// component's description. A slot that is empty, names another class or points to a destroyed
// object is passed over, and the first instance is the answer when neither slot helps.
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

// Refs is the one kind where the index matters: with it the entry itself was empty, without it the
// path stopped at the list.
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
    // Both are cleared together, so a target never keeps a component whose object is destroyed.
    if (t.object && t.object->destroyed()) t.object = nullptr, t.component = nullptr;
}
}  // namespace

// Success means the path was understood, not that an object was found: "Class.count" on an int
// gives a target with owner and field set and object null.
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
        // Valid entries are 0 to n - 1: index 3 of a list of 3 is refused here, before at() is
        // called.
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

// The component a reference names comes before anything else on its object. On an object, the
// input field is tried before the text and the button. Nullopt means there is nothing to read,
// while a button without label or child text gives an empty string, which can still be compared.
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

// The first widget found in this order answers for the target, so on an object with both a button
// and a slider the button's flag is returned.
std::optional<bool> interactableOf(const Target& t) {
    if (auto* b = widgetOf<eng::Button>(t)) return b->interactable;
    if (auto* s = widgetOf<eng::Slider>(t)) return s->interactable;
    if (auto* i = widgetOf<eng::InputField>(t)) return i->interactable;
    return std::nullopt;
}

}  // namespace app::scenario
