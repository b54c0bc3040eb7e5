#include "app/lib/scenario/validate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "app/lib/scenario/paths.h"
#include "engine/core/input.h"
#include "engine/core/utf8.h"

namespace app::scenario {

namespace {
// Thrown inside the checks; caught once in validate().
struct Bad {
    std::string reason;
};

// Never returns, so the code after a failed check may rely on what was checked. This matters for
// the get calls: on a wrong type they throw the JSON library's own exception, which validate()
// does not catch.
[[noreturn]] void bad(std::string reason) { throw Bad{std::move(reason)}; }

std::string q(const std::string& s) { return "\"" + s + "\""; }

bool isInt32(const Json& v) {
    if (!v.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned 64-bit. Read as signed,
    // 18446744073709551615 would become -1 and pass, so this case is compared unsigned: 2147483647
    // passes and 2147483648 does not.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

void object(const Json& v, const std::string& what) {
    if (!v.is_object()) bad(what + " must be an object");
}

void path(const std::string& p, const std::string& what) {
    std::string why;
    if (parsePath(p, &why)) return;
    // A path of many kilobytes is named by its start.
    const std::size_t shown = eng::utf8::prefixBytes(p, 60);
    // The dots are added only when something was cut off.
    bad(what + " " + q(shown < p.size() ? p.substr(0, shown) + "..." : p) + ": " + why);
}

void number(const Json& v, const std::string& what) {
    if (!v.is_number()) bad(what + " must be a number");
}

void strings(const Json& v, const std::string& what) {
    if (!v.is_array()) bad(what + " must be a list of texts");
    for (auto& s : v)
        if (!s.is_string()) bad(what + " must be a list of texts");
}

void vec3(const Json& v, const std::string& what) {
    if (!v.is_array() || v.size() != 3) bad(what + " must be a list of three numbers");
    for (auto& n : v) number(n, what);
}

/// "settings" of the header and the "set" step: int, float or text values.
void settingValues(const Json& v, const std::string& what) {
    object(v, what);
    for (auto& [k, val] : v.items()) {
        if (k.empty()) bad(what + ": empty key");
        // Only integers have a range: 3000000000 is refused, while 3000000000.0 is a float key and
        // passes. Flags, null, lists and objects fail the next test.
        if (val.is_number_integer() && !isInt32(val)) bad(what + "." + k + " is out of the 32-bit range");
        if (!val.is_number() && !val.is_string())
            bad(what + "." + k +
                " must be a whole number (int key), a number with a point (float key) or a text");
    }
}

/// Each entry of a path-keyed expectation: path → value checked by `check`.
template <class F>
void byPath(const Json& v, const std::string& kind, F check) {
    // The check receives a label that already holds the path, so its message points at the one
    // wrong entry. Its signature is that of number and vec3, which can be passed as they are.
    object(v, q(kind));
    for (auto& [p, val] : v.items()) {
        path(p, kind);
        check(val, kind + " " + q(p));
    }
}

// Shared by the "expect" and "until" steps. An unknown kind is an error, so a misspelt expectation
// cannot be skipped silently; an empty object passes.
void expectation(const Json& e) {
    object(e, "\"expect\"");
    for (auto& [kind, v] : e.items()) {
        if (kind == "scene") {
            if (!v.is_string()) bad("\"scene\" must be a text");
        } else if (kind == "settings") {
            settingValues(v, "\"settings\"");
        } else if (kind == "active" || kind == "activeSelf" || kind == "interactable" || kind == "exists") {
            byPath(v, kind, [](const Json& x, const std::string& w) {
                if (!x.is_boolean()) bad(w + " must be true or false");
            });
        } else if (kind == "text") {
            byPath(v, kind, [](const Json& x, const std::string& w) {
                if (!x.is_string()) bad(w + " must be a text");
            });
        } else if (kind == "value" || kind == "fill") {
            byPath(v, kind, number);
        } else if (kind == "position" || kind == "euler") {
            byPath(v, kind, vec3);
        } else if (kind == "field") {
            // Only objects are refused, because fieldJson never produces one: references become a
            // path or null, and reference lists become lists.
            byPath(v, kind, [](const Json& x, const std::string& w) {
                if (x.is_object()) bad(w + " must be a number, flag, text, null or list");
            });
        } else if (kind == "timescale" || kind == "volume") {
            number(v, q(kind));
        } else if (kind == "axes") {
            object(v, q(kind));
            for (auto& [name, x] : v.items()) {
                if (name.empty()) bad("\"axes\" needs axis names");
                number(x, "axes " + q(name));
            }
        } else if (kind == "quit") {
            if (!v.is_boolean()) bad("\"quit\" must be true or false");
        } else if (kind == "log" || kind == "analytics" || kind == "ads" || kind == "opened" ||
                   kind == "labels") {
            strings(v, q(kind));
        } else {
            bad("unknown expectation " + q(kind));
        }
    }
}

// Accepts one name or a list of names. With keysOnly each name must be known to keyFromName;
// without it any non-empty text passes, since it may be an axis.
void keyNames(const Json& names, const std::string& what, bool keysOnly) {
    auto one = [&](const Json& n) {
        if (!n.is_string() || n.get<std::string>().empty()) bad(what + " needs key or axis names");
        if (keysOnly && !eng::keyFromName(n.get<std::string>()))
            bad(what + ": unknown key " + q(n.get<std::string>()));
    };
    if (names.is_array()) {
        for (auto& n : names) one(n);
    } else {
        one(names);
    }
}

// A new kind needs a name here, a branch in step() and a place in the "no step kind" message. With
// the name alone, step() would accept the kind without looking at its value.
const std::set<std::string> kKinds = {"click",   "call",  "wait",  "frames", "hold",      "release",
                                      "press",   "set",   "type",  "expect", "dump",      "load",
                                      "restart", "until", "place", "video",  "autopilot", "touch"};

/// {"finger": N, "down": PATH or [x, y]} or {"finger": N, "up": true}
void touchStep(const Json& v, const std::string& what) {
    object(v, what);
    for (auto& [k, x] : v.items())
        if (k != "finger" && k != "down" && k != "up") bad(what + ": unknown field " + q(k));
    // contains comes first because operator[] on a const object requires the key to exist.
    if (!v.contains("finger") || !v["finger"].is_number_integer() || v["finger"].get<std::int64_t>() < 0 ||
        v["finger"].get<std::int64_t>() > 9)
        bad(what + " needs \"finger\": a whole number from 0 to 9");
    // Equal answers mean both are present or both are missing, so exactly one of them gets
    // through.
    if (v.contains("down") == v.contains("up")) bad(what + " needs either \"down\" or \"up\"");
    if (v.contains("up") && v["up"] != true) bad(what + ": \"up\" must be true");
    if (!v.contains("down")) return;
    const Json& d = v["down"];
    // A text is taken as a widget path. A pair is a screen fraction with both edges included, so
    // [0, 1] is valid and [0, 1.01] is not.
    if (d.is_string()) {
        path(d.get<std::string>(), what);
    } else if (d.is_array() && d.size() == 2 && d[0].is_number() && d[1].is_number()) {
        for (auto& n : d)
            if (n.get<double>() < 0 || n.get<double>() > 1)
                bad(what + ": \"down\" [x, y] must be within 0..1");
    } else {
        bad(what + ": \"down\" must be a widget path or [x, y] in 0..1 of the screen");
    }
}

/// Frames a wait of `seconds` takes at `dt` seconds a frame, as the runner rounds them.
long long framesOf(double seconds, double dt) { return std::llround(seconds / dt); }

void step(const Json& s, double dt, long long& frames, int& dumps) {
    object(s, "a step");
    std::string kind;
    for (auto& [k, v] : s.items()) {
        if (!kKinds.count(k)) continue;
        if (!kind.empty()) bad("two step kinds in one step: " + q(kind) + " and " + q(k));
        kind = k;
    }
    // A step that is only a note is allowed; it does nothing.
    if (s.size() == 1 && s.contains("comment") && s["comment"].is_string()) return;
    if (kind.empty())
        bad("no step kind (one of click, call, wait, frames, hold, release, press, set, type, "
            "touch, expect, until, dump, load, restart, place, video, autopilot)");
    std::set<std::string> extra = {"comment"};
    if (kind == "click") extra.insert("expectBlocked");
    if (kind == "call") extra.insert("args");
    if (kind == "until") extra.insert("timeout");
    for (auto& [k, v] : s.items())
        if (k != kind && !extra.count(k)) bad(q(k) + " does not belong to a " + q(kind) + " step");

    const Json& v = s.at(kind);
    const std::string what = q(kind);
    if (kind == "click") {
        if (!v.is_string()) bad(what + " needs a path");
        path(v.get<std::string>(), what);
        if (s.contains("expectBlocked") && !s["expectBlocked"].is_boolean())
            bad("\"expectBlocked\" must be true or false");
    } else if (kind == "call") {
        if (!v.is_string()) bad(what + " needs Class.handler");
        auto p = parsePath(v.get<std::string>());
        if (!p || p->form != ParsedPath::Form::ClassField || p->index) bad(what + " needs Class.handler");
        if (s.contains("args")) {
            const Json& a = s["args"];
            if (!a.is_array() || a.size() > 1 || (a.size() == 1 && !isInt32(a[0])))
                bad("\"args\" must be [] or [one whole number]");
        }
    } else if (kind == "wait") {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 86400)
            bad(what + " needs seconds from 0 to 86400");
        frames += framesOf(v.get<double>(), dt);
    } else if (kind == "frames") {
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > kMaxFrames)
            bad(what + " needs a whole number of frames from 0 to " + std::to_string(kMaxFrames));
        frames += v.get<std::int64_t>();
    } else if (kind == "until") {
        expectation(v);
        if (!s.contains("timeout") || !s["timeout"].is_number() || s["timeout"].get<double>() <= 0 ||
            s["timeout"].get<double>() > 86400)
            bad("\"until\" needs \"timeout\": seconds above 0, up to 86400");
        frames += framesOf(s["timeout"].get<double>(), dt);
    } else if (kind == "hold") {
        object(v, what);
        for (auto& [name, x] : v.items()) {
            if (name.empty()) bad(what + " needs key or axis names");
            if (!x.is_number() || x.get<double>() < -1 || x.get<double>() > 1)
                bad(what + " " + q(name) + " must be a number from -1 to 1");
        }
    } else if (kind == "release") {
        keyNames(v, what, false);
    } else if (kind == "press") {
        keyNames(v, what, true);
    } else if (kind == "set") {
        settingValues(v, what);
    } else if (kind == "type") {
        object(v, what);
        for (auto& [p, x] : v.items()) {
            path(p, what);
            if (!x.is_string()) bad(what + " " + q(p) + " must be a text");
        }
    } else if (kind == "touch") {
        touchStep(v, what);
    } else if (kind == "expect") {
        expectation(v);
    } else if (kind == "dump") {
        if (!v.is_string() || v.get<std::string>().empty()) bad(what + " needs a label");
        if (++dumps > kMaxDumps)
            bad("too many dumps: a scenario takes at most " + std::to_string(kMaxDumps) + " dump steps");
    } else if (kind == "load") {
        if (!v.is_string() || v.get<std::string>().empty()) bad(what + " needs a scene name");
    } else if (kind == "place") {
        object(v, what);
        for (auto& [k, x] : v.items())
            if (k != "object" && k != "at" && k != "velocity" && k != "euler")
                bad(what + ": unknown key " + q(k));
        if (!v.contains("object") || !v["object"].is_string()) bad(what + " needs \"object\": a path");
        path(v["object"].get<std::string>(), what);
        if (!v.contains("at")) bad(what + " needs \"at\": a path or [x, y, z]");
        if (v["at"].is_string())
            path(v["at"].get<std::string>(), what);
        else
            vec3(v["at"], what + " \"at\"");
        if (v.contains("velocity")) vec3(v["velocity"], what + " \"velocity\"");
        if (v.contains("euler")) vec3(v["euler"], what + " \"euler\"");
    } else if (kind == "video") {
        if (!v.is_string() || (v != "watch" && v != "close")) bad(what + " must be \"watch\" or \"close\"");
    } else if (kind == "autopilot") {
        if (!v.is_boolean()) bad(what + " must be true or false");
    } else if (kind == "restart") {
        if (!v.is_boolean() && !(v.is_string() && !v.get<std::string>().empty()))
            bad(what + " needs true or a scene name");
    }
}

void header(const Json& doc) {
    if (!doc.is_object()) bad("a scenario is a JSON object");
    static const std::set<std::string> keys = {"scene", "settings", "seed", "dt", "steps", "name", "comment"};
    for (auto& [k, v] : doc.items())
        if (!keys.count(k)) bad("unknown key " + q(k));
    if (doc.contains("scene") && (!doc["scene"].is_string() || doc["scene"].get<std::string>().empty()))
        bad("\"scene\" must be a scene name");
    if (doc.contains("settings")) settingValues(doc["settings"], "\"settings\"");
    if (doc.contains("seed")) {
        const Json& s = doc["seed"];
        if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
            s.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max())
            bad("\"seed\" must be a whole number from 0 to 4294967295");
    }
    if (doc.contains("dt")) {
        const Json& d = doc["dt"];
        if (!d.is_number() || !(d.get<double>() >= kMinDt) || d.get<double>() > kMaxDt)
            bad("\"dt\" must be seconds from 0.001 up to 1/3");
    }
    if (!doc.contains("steps") || !doc["steps"].is_array()) bad("\"steps\" must be a list of steps");
}
}  // namespace

std::optional<Invalid> validate(const Json& doc) {
    try {
        header(doc);
    } catch (const Bad& b) {
        return Invalid{0, b.reason};
    }
    const double dt = doc.value("dt", 1.0 / 60.0);
    long long frames = 0;
    int n = 0, dumps = 0;
    for (auto& s : doc["steps"]) {
        ++n;
        try {
            step(s, dt, frames, dumps);
            // A tiny "dt" turns a short wait into more frames than a run can step.
            if (frames > kMaxFrames)
                bad("too many frames: the scenario would run more than " + std::to_string(kMaxFrames) +
                    " frames at \"dt\" " + std::to_string(dt) + " s");
        } catch (const Bad& b) {
            return Invalid{n, b.reason};
        }
    }
    return std::nullopt;
}

namespace {
// Deepest nesting of lists and objects in JSON text (comments allowed), without parsing it: the
// parser and everything that walks the document after it recurse once per level.
int nestingDepth(std::string_view t, int stopAt) {
    // Counts open brackets outside strings and comments and keeps the highest count: {"a": [1,
    // [2]]} gives 3. It does not match bracket types, as malformed text is left to the parser.
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            // Brackets inside a string do not count. The character after a backslash is skipped so
            // that an escaped quote does not end the string.
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const auto end = t.find("*/", i + 2);
            i = end == std::string_view::npos ? t.size() : end + 1;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops at the first level beyond the limit, so the result is exact only up to stopAt;
            // the caller needs no more than the comparison.
            if (deepest > stopAt) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

std::optional<std::string> parseScenario(std::string_view text, Json& doc) {
    // The cheapest test comes first, so an oversized text is never scanned. Exactly 4 MiB is still
    // accepted.
    if (text.size() > kMaxScenarioBytes)
        return "too large: more than " + std::to_string(kMaxScenarioBytes >> 20) + " MiB";
    // Here bad is a byte position that hides the function of the same name; this function returns
    // its reasons and does not throw them.
    if (auto bad = eng::utf8::firstInvalid(text); bad != eng::utf8::npos)
        return "invalid UTF-8 at byte " + std::to_string(bad);
    // Has to run before the parse to keep deep text away from it: 64 levels pass and 65 do not.
    if (nestingDepth(text, kMaxNesting) > kMaxNesting)
        return "nesting too deep: lists and objects more than " + std::to_string(kMaxNesting) +
               " levels inside each other";
    // out_of_range derives from Json::exception, so it must be caught first to get its own
    // message; 1e999 ends there. When the parse throws, doc keeps its previous value.
    try {
        doc = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::out_of_range& e) {
        return std::string("number out of range: ") + e.what();
    } catch (const Json::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    return std::nullopt;
}

// The header's scene comes first with step 0, then the others in step order, repeats included.
// Scene "A" with the steps wait, load "B" and restart true gives (0, A) and (2, B).
std::vector<std::pair<int, std::string>> scenesNamed(const Json& doc) {
    std::vector<std::pair<int, std::string>> out;
    if (doc.contains("scene")) out.emplace_back(0, doc["scene"].get<std::string>());
    int n = 0;
    for (auto& s : doc["steps"]) {
        ++n;
        if (s.contains("load")) out.emplace_back(n, s["load"].get<std::string>());
        // A restart given as a flag names no scene and adds nothing.
        if (s.contains("restart") && s["restart"].is_string())
            out.emplace_back(n, s["restart"].get<std::string>());
    }
    return out;
}

}  // namespace app::scenario
