/*
 * Turns the live state of a run into JSON, either as a full snapshot or as the value of a single
 * field or stored key. dumpState walks the engine's objects for their placement and widgets, then
 * walks the component list for described fields and handlers, and adds the clock, the settings,
 * the log and the service records. The helpers keep nothing between calls. What is absent is
 * written as null, so an empty reference and an index past the end of a list look the same to a
 * reader.
 */
#include "app/lib/scenario/state_report.h"

#include "engine/ui/widgets.h"

namespace app::scenario {

namespace {
Json pathOrNull(const eng::RefBase& r) {
    // Both arms are Json, so an empty reference becomes JSON null rather than an empty text.
    eng::GameObject* g = refObject(r);
    return g ? Json(g->path()) : Json(nullptr);
}

Json settingJson(const eng::Settings::Entry& e) {
    // The type tag keeps an int 1 apart from a float 1. Text leaves the switch for the shared
    // return below it.
    switch (e.type) {
        case eng::Settings::Type::Int:
            return {{"type", "int"}, {"value", e.i}};
        case eng::Settings::Type::Float:
            return {{"type", "float"}, {"value", e.f}};
        case eng::Settings::Type::Text:
            break;
    }
    return {{"type", "text"}, {"value", e.s}};
}

Json objectJson(const eng::GameObject& g) {
    return {{"path", g.path()},
            {"tag", g.tag()},
            {"active", g.activeInHierarchy()},
            {"activeSelf", g.activeSelf()},
            {"position", vec3Json(g.transform().position())},
            {"euler", vec3Json(g.transform().eulerAngles())}};
}

/// The widget entry of a component, or null when it is no widget.
Json widgetJson(eng::Component& c) {
    Target t;
    t.component = &c;
    t.object = &c.gameObject();
    const char* kind = nullptr;
    // These stay null unless the matching kind sets them, so every widget entry carries the same
    // keys.
    Json value = nullptr, fill = nullptr, interactable = nullptr;
    // The first cast that fits decides the kind, so the order matters for a class that would pass
    // more than one of them.
    if (auto* b = dynamic_cast<eng::Button*>(&c)) {
        kind = "button";
        interactable = b->interactable;
    } else if (auto* s = dynamic_cast<eng::Slider*>(&c)) {
        kind = "slider";
        interactable = s->interactable;
        value = s->value();
    } else if (auto* i = dynamic_cast<eng::Image*>(&c)) {
        kind = "image";
        fill = i->fillAmount();
    } else if (auto* in = dynamic_cast<eng::InputField*>(&c)) {
        kind = "input";
        interactable = in->interactable;
    } else if (dynamic_cast<eng::Text*>(&c)) {
        kind = "text";
    } else {
        return nullptr;
    }
    Json text = nullptr;
    // Wrapping one side in std::string compares the characters; two plain char pointers would
    // compare addresses. Sliders and images keep a null text.
    if (kind != std::string("slider") && kind != std::string("image"))
        if (auto s = shownText(t)) text = *s;
    return {{"path", c.gameObject().path()},
            {"kind", kind},
            {"interactable", interactable},
            {"text", text},
            {"value", value},
            {"fill", fill}};
}
}  // namespace

Json vec3Json(const eng::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

Json entryJson(const Field& f, std::size_t index) {
    // Covers a field that has no list as well as an index past its end: with two entries, index 2
    // gives null.
    if (!f.refs || index >= f.refs->size()) return nullptr;
    return pathOrNull(f.refs->at(index));
}

Json fieldJson(const Field& f) {
    // The kind selects which pointer of the field is dereferenced, so a Field has to be built with
    // the two in agreement.
    switch (f.kind) {
        case Field::Kind::Ref:
            return pathOrNull(*f.ref);
        case Field::Kind::Refs: {
            Json list = Json::array();
            // An empty reference keeps its place as null, so positions in the report equal
            // positions in the list.
            for (std::size_t i = 0; i < f.refs->size(); ++i) list.push_back(entryJson(f, i));
            return list;
        }
        case Field::Kind::Int:
            return *f.i;
        case Field::Kind::Float:
            return *f.f;
        case Field::Kind::Flag:
            return *f.b;
        case Field::Kind::Text:
            return *f.s;
        case Field::Kind::Handler:
        case Field::Kind::HandlerInt:
            break;
    }
    return nullptr;
}

Json storedValue(const eng::Settings& s, const std::string& key) {
    const eng::Settings::Entry* e = s.find(key);
    return e ? settingJson(*e)["value"] : Json(nullptr);
}

Json dumpState(Context& c, const std::string& label) {
    eng::Engine& e = c.engine;
    // The keys come sorted and unique: appended straight to the object, since looking each one up
    // first (operator[] of an ordered object is a linear search) made a big store quadratic.
    Json settings = Json::object();
    // get_ref throws on any other JSON type, so settings must already be an object here.
    auto& byKey = settings.get_ref<Json::object_t&>();
    for (auto& entry : c.settings->all()) byKey.emplace_back(entry.key, settingJson(entry));

    Json objects = Json::array(), widgets = Json::array(), components = Json::array();
    for (auto& g : e.objects()) {
        // Inactive objects stay in the report and are told apart by their flags; only destroyed
        // ones are left out.
        if (g->destroyed()) continue;
        objects.push_back(objectJson(*g));
        for (auto& comp : g->components())
            if (Json w = widgetJson(*comp); !w.is_null()) widgets.push_back(std::move(w));
    }
    for (auto* comp : e.components()) {
        if (!comp->alive() || comp->gameObject().destroyed()) continue;
        Json fields = Json::object();
        Json handlers = Json::array();
        for (auto& f : fieldsOf(*comp)) {
            if (f.isHandler())
                handlers.push_back(f.name);
            else
                fields[f.name] = fieldJson(f);
        }
        // A component with nothing described would only add an empty entry.
        if (fields.empty() && handlers.empty()) continue;
        components.push_back({{"class", comp->className()},
                              {"object", comp->gameObject().path()},
                              {"fields", std::move(fields)},
                              {"handlers", std::move(handlers)}});
    }

    Json labels = Json::array();
    for (auto& l : e.recordingGui().labels()) labels.push_back(l.text);
    // Note the clock names: "time" is the unscaled clock and "scaledTime" the one kept in
    // time().time. The moved containers are not used again.
    return {{"label", label},
            {"scene", e.sceneName()},
            {"frame", e.time().frameCount},
            {"time", e.time().unscaledTime},
            {"scaledTime", e.time().time},
            {"timescale", e.timeScale()},
            {"volume", e.audio().listenerVolume()},
            {"settings", std::move(settings)},
            {"objects", std::move(objects)},
            {"widgets", std::move(widgets)},
            {"components", std::move(components)},
            {"labels", std::move(labels)},
            {"log", e.log().lines()},
            {"analytics", c.analytics->events()},
            {"ads", c.ads->calls()},
            {"opened", c.store->opened()},
            {"quit", e.quitRequested()}};
}

}  // namespace app::scenario
