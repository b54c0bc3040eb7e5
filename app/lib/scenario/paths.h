#pragma once
// Names that scenarios use for things in the running scene:
//   "Class.field" or "Class.field[index]"  a described field of the live component of that class
//   "Canvas/MainPanel/Play"                 an object by its slash path (active or not)
//   "Play"                                  the first active object of that name, else the object of
//                                           the live component of the class of that name
#include <cstddef>
#include <optional>
#include <string>

#include "app/lib/scenario/fields.h"
#include "engine/core/engine.h"

namespace app::scenario {

struct ParsedPath {
    enum class Form { ClassField, ObjectPath, Name } form = Form::Name;
    std::string cls, field;
    std::optional<std::size_t> index;
};

/// The parsed form, or nullopt (with `why`) when the text is not a path.
std::optional<ParsedPath> parsePath(const std::string& path, std::string* why = nullptr);

/// The live component of `cls` in the scene: the one in its class-wide slot ("inst" or "instance")
/// when that is live, else the first of the class, active or not.
eng::Component* liveComponent(eng::Engine& e, const std::string& cls);

/// What a path resolved to. For a class path `field` is the field read (and `index` the entry);
/// `object` / `component` are what a set reference names.
struct Target {
    eng::Component* owner = nullptr;
    std::optional<Field> field;
    std::optional<std::size_t> index;
    eng::GameObject* object = nullptr;
    eng::Component* component = nullptr;

    /// Why this target names no object ("" when it does).
    std::string whyNoObject() const;
};

struct Resolved {
    std::optional<Target> target;
    std::string error;  ///< why the path did not resolve
};
Resolved resolve(eng::Engine& e, const std::string& path);

/// The widget a target names: the referenced component when it is one, else the one on the object.
template <class W>
W* widgetOf(const Target& t) {
    if (auto* w = dynamic_cast<W*>(t.component)) return w;
    return t.object ? t.object->getComponent<W>() : nullptr;
}

/// What a player reads on the target: an input field's text, a text, or a button's caption.
std::optional<std::string> shownText(const Target& t);
/// Interactable flag of the target's button, slider or input field.
std::optional<bool> interactableOf(const Target& t);

}  // namespace app::scenario
