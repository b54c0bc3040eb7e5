/*
 * Compares the running game with the expectations of a scenario and reports the first one that
 * does not hold. Each kind of expectation names a part of the game; those about objects resolve
 * their paths, read a value as JSON and compare it through shared helpers. The log, analytics, ads
 * and opened addresses are judged only from the positions in a Marks value onward, so the caller
 * must take the marks before the actions it wants to check. Checking changes neither the marks nor
 * the step number, which are the caller's to keep.
 */
#include "app/lib/scenario/expect.h"

#include <cmath>
#include <functional>

#include "app/lib/scenario/paths.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"

namespace app::scenario {

namespace {
// Near enough for rounding, not for a shortened value: 0.333 matches one third, 0.33 does not.
constexpr double kTolerance = 1e-3;

// Entries from a position to the end: of five entries, 3 gives the last two. A position past the
// end is pulled back to it, so the iterators stay in range and the result is empty.
std::vector<std::string> tail(const std::vector<std::string>& all, std::size_t from) {
    if (from > all.size()) from = all.size();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

// The step is not filled in here, since none of these helpers know it.
Failure differs(const std::string& kind, const std::string& path, const Json& expected, const Json& actual) {
    Failure f;
    f.kind = kind;
    f.path = path;
    f.expected = expected;
    f.actual = actual;
    return f;
}

// For values that could not be read at all: actual is null, and the reason replaces the expected
// and actual values in message().
Failure because(const std::string& kind, const std::string& path, const Json& expected, std::string reason) {
    Failure f = differs(kind, path, expected, nullptr);
    f.reason = std::move(reason);
    return f;
}

using Read = std::function<std::optional<Json>(const Target&, std::string& why)>;

/// Checks every path → value entry through `read`; the first mismatch or unresolved path fails.
std::optional<Failure> eachPath(Context& c, const std::string& kind, const Json& entries, const Read& read) {
    for (auto& [path, expected] : entries.items()) {
        auto r = resolve(c.engine, path);
        if (!r.target) return because(kind, path, expected, r.error);
        std::string why;
        auto actual = read(*r.target, why);
        // An empty result means there was nothing to read, which is reported with its reason and
        // not as a wrong value.
        if (!actual) return because(kind, path, expected, why);
        if (!sameValue(expected, *actual)) return differs(kind, path, expected, *actual);
    }
    return std::nullopt;
}

/// Reads something of the object a target names.
Read onObject(std::function<Json(eng::GameObject&)> get) {
    // The function is captured by copy, because the returned reader outlives this call and its
    // parameter.
    return [get](const Target& t, std::string& why) -> std::optional<Json> {
        if (!t.object) {
            why = t.whyNoObject();
            return std::nullopt;
        }
        return get(*t.object);
    };
}

// Builds a reader for one widget type. The reader keeps only the pointer to the widget's name, so
// callers must pass a string that lasts, such as a literal.
template <class W>
Read onWidget(const char* widget, std::function<Json(W&)> get) {
    return [widget, get](const Target& t, std::string& why) -> std::optional<Json> {
        if (W* w = widgetOf<W>(t)) return get(*w);
        why = t.object ? std::string("has no ") + widget : t.whyNoObject();
        return std::nullopt;
    };
}

// The type of the expected value picks how the setting is read: 3 is compared exactly as an
// integer, 3.0 as a float within the tolerance, and the rest as text. Integers also count as
// numbers, so their test has to come first.
bool settingHolds(const eng::Settings& s, const std::string& key, const Json& expected) {
    if (expected.is_number_integer()) return s.getInt(key) == expected.get<std::int64_t>();
    if (expected.is_number()) return std::abs(s.getFloat(key) - expected.get<double>()) <= kTolerance;
    return s.getString(key) == expected.get<std::string>();
}

// The whole tail must match in order and length. One extra entry fails, and an empty list demands
// that nothing was added since the mark.
std::optional<Failure> exactList(const std::string& kind, const Json& expected,
                                 const std::vector<std::string>& all, std::size_t from) {
    Json actual = tail(all, from);
    if (expected != actual) return differs(kind, "", expected, actual);
    return std::nullopt;
}
}  // namespace

// The values are given by position, so their order must follow that of the fields in Marks. It
// needs all three services in place, as makeContext leaves them.
Marks Marks::now(Context& c) {
    return {c.engine.log().mark(), c.analytics->events().size(), c.ads->calls().size(),
            c.store->opened().size()};
}

// Numbers match within the tolerance whether they are whole or not, and arrays are compared entry
// by entry by the same rule: [0, 1] matches [0.0004, 1.0]. Other values must be equal, so numbers
// inside an object get no tolerance.
bool sameValue(const Json& expected, const Json& actual) {
    if (expected.is_number() && actual.is_number())
        return std::abs(expected.get<double>() - actual.get<double>()) <= kTolerance;
    if (expected.is_array() && actual.is_array()) {
        // Settles the length first, so the loop below can index both arrays.
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!sameValue(expected[i], actual[i])) return false;
        return true;
    }
    return expected == actual;
}

// A wrong text might read: step 3: text Menu/Title: expected "A", got "B". With a reason set, the
// part after the path is the reason instead, and a note follows in parentheses.
std::string Failure::message() const {
    std::string m = "step " + std::to_string(step) + ": " + kind;
    if (!path.empty()) m += " " + path;
    if (!reason.empty())
        m += ": " + reason;
    else
        m += ": expected " + expected.dump() + ", got " + actual.dump();
    if (!note.empty()) m += " (" + note + ")";
    return m;
}

// Expected and actual are written even when null; reason and note appear only when there is
// something in them.
Json Failure::toJson() const {
    Json j = {{"step", step}, {"kind", kind}, {"path", path}, {"expected", expected}, {"actual", actual}};
    if (!reason.empty()) j["reason"] = reason;
    if (!note.empty()) j["note"] = note;
    return j;
}

std::optional<Failure> checkExpect(Context& c, const Json& expect, const Marks& since) {
    eng::Engine& e = c.engine;
    for (auto& [kind, v] : expect.items()) {
        std::optional<Failure> f;
        if (kind == "scene") {
            if (v != e.sceneName()) f = differs(kind, "", v, e.sceneName());
        } else if (kind == "settings") {
            for (auto& [key, expected] : v.items())
                if (!settingHolds(*c.settings, key, expected)) {
                    // The report shows what the store holds under the key, read separately from
                    // the comparison.
                    f = differs(kind, key, expected, storedValue(*c.settings, key));
                    break;
                }
        } else if (kind == "active") {
            f = eachPath(c, kind, v,
                         onObject([](eng::GameObject& g) { return Json(g.activeInHierarchy()); }));
        } else if (kind == "activeSelf") {
            f = eachPath(c, kind, v, onObject([](eng::GameObject& g) { return Json(g.activeSelf()); }));
        } else if (kind == "position") {
            f = eachPath(c, kind, v,
                         onObject([](eng::GameObject& g) { return vec3Json(g.transform().position()); }));
        } else if (kind == "euler") {
            f = eachPath(c, kind, v,
                         onObject([](eng::GameObject& g) { return vec3Json(g.transform().eulerAngles()); }));
        } else if (kind == "interactable") {
            f = eachPath(c, kind, v, [](const Target& t, std::string& why) -> std::optional<Json> {
                // The result is optional: a disabled widget gives false, while a target without
                // such a widget gives nothing and so a reason.
                if (auto b = interactableOf(t)) return Json(*b);
                why = t.object ? "has no button, slider or input field" : t.whyNoObject();
                return std::nullopt;
            });
        } else if (kind == "text") {
            f = eachPath(c, kind, v, [](const Target& t, std::string& why) -> std::optional<Json> {
                if (auto s = shownText(t)) return Json(*s);
                why = t.object ? "has no text, input field or button" : t.whyNoObject();
                return std::nullopt;
            });
        } else if (kind == "value") {
            f = eachPath(c, kind, v,
                         onWidget<eng::Slider>("slider", [](eng::Slider& s) { return Json(s.value()); }));
        } else if (kind == "fill") {
            f = eachPath(c, kind, v,
                         onWidget<eng::Image>("image", [](eng::Image& i) { return Json(i.fillAmount()); }));
        } else if (kind == "field") {
            f = eachPath(c, kind, v, [](const Target& t, std::string& why) -> std::optional<Json> {
                if (!t.field) {
                    why = "names no described field (use Class.field)";
                    return std::nullopt;
                }
                if (t.field->isHandler()) {
                    why = "is a handler, not a field";
                    return std::nullopt;
                }
                // With an index only that entry of the field is compared, without one the whole
                // field.
                return t.index ? entryJson(*t.field, *t.index) : fieldJson(*t.field);
            });
        } else if (kind == "exists") {
            // Does not go through eachPath, because a path that cannot be resolved is an answer
            // here, namely false, and not a failure in itself.
            for (auto& [path, expected] : v.items()) {
                auto r = resolve(e, path);
                // A path counts as there if it leads to an object, or if it names a described
                // field as a whole that is not a single reference. A reference that leads to no
                // object, or an indexed entry without one, is not there.
                bool there = r.target && (r.target->object || (r.target->field && !r.target->index &&
                                                               r.target->field->kind != Field::Kind::Ref));
                if (there != expected.get<bool>()) {
                    f = differs(kind, path, expected, there);
                    if (!there) f->note = r.target ? r.target->whyNoObject() : r.error;
                    break;
                }
            }
        } else if (kind == "timescale") {
            if (!sameValue(v, e.timeScale())) f = differs(kind, "", v, e.timeScale());
        } else if (kind == "volume") {
            if (!sameValue(v, e.audio().listenerVolume()))
                f = differs(kind, "", v, e.audio().listenerVolume());
        } else if (kind == "axes") {
            // What the car reads this frame, from keys, gamepad, touch and holds together.
            for (auto& [name, want] : v.items()) {
                float got = e.input().axis(name);
                if (!sameValue(want, got)) {
                    f = differs(kind, name, want, got);
                    break;
                }
            }
        } else if (kind == "quit") {
            if (v != e.quitRequested()) f = differs(kind, "", v, e.quitRequested());
        } else if (kind == "log") {
            // In this order since the last expect; other lines may come between.
            auto lines = e.log().since(since.log);
            // The search only moves forward. With A, X, B logged, A and B are found at 0 and 2;
            // wanting B before A fails, since nothing is left after B.
            std::size_t at = 0;
            for (auto& want : v) {
                while (at < lines.size() && lines[at] != want.get<std::string>()) ++at;
                if (at == lines.size()) {
                    // Actual gets all the lines since the mark. The message shows only the reason,
                    // while toJson() carries the lines too.
                    f = differs(kind, "", want, lines);
                    f->reason =
                        "line " + want.dump() + " was not logged (in this order) since the last expect";
                    break;
                }
                // Steps past the match, so a line wanted twice must have been logged twice.
                ++at;
            }
        } else if (kind == "analytics") {
            f = exactList(kind, v, c.analytics->events(), since.analytics);
        } else if (kind == "ads") {
            f = exactList(kind, v, c.ads->calls(), since.ads);
        } else if (kind == "opened") {
            f = exactList(kind, v, c.store->opened(), since.opened);
        } else if (kind == "labels") {
            // Order, number and other labels do not matter here: a text drawn once satisfies each
            // entry that asks for it.
            Json shown = Json::array();
            for (auto& l : e.recordingGui().labels()) shown.push_back(l.text);
            for (auto& want : v)
                if (std::find(shown.begin(), shown.end(), want) == shown.end()) {
                    f = differs(kind, "", want, shown);
                    f->reason = "no label " + want.dump() + " was drawn in the last frame";
                    break;
                }
        }
        // Leaves at the first failed kind, so later ones are not looked at.
        if (f) return f;
    }
    return std::nullopt;
}

}  // namespace app::scenario
