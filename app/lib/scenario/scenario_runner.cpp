#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/lib/scenario/expect.h"
#include "app/lib/scenario/paths.h"
#include "app/lib/scenario/report_file.h"
#include "app/lib/scenario/scenario.h"
#include "app/lib/scenario/validate.h"
#include "app/lib/temp_dir.h"
#include "content/play_autopilot.h"
#include "content/scenes.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_pointers.h"
#include "engine/ui/widgets.h"
#include "game/class_wide.h"
#include "services/advertising/local_advertising.h"

namespace app::scenario {

namespace fs = std::filesystem;

namespace {

// The keys of one "settings" header or "set" step are stored together, as one group.
void writeSettings(eng::Settings& s, const Json& values) {
    eng::Settings::Transaction together(s);
    for (auto& [key, v] : values.items()) {
        if (v.is_number_integer())
            s.setInt(key, static_cast<std::int32_t>(v.get<std::int64_t>()));
        else if (v.is_number())
            s.setFloat(key, v.get<float>());
        else
            s.setString(key, v.get<std::string>());
    }
}

std::vector<std::string> names(const Json& v) {
    if (v.is_string()) return {v.get<std::string>()};
    return v.get<std::vector<std::string>>();
}

// Step 0 stands for the document as a whole, and the message then leaves the step out.
Outcome invalid(const RunConfig& cfg, int step, const std::string& reason) {
    Outcome o;
    o.code = 2;
    o.message = cfg.file.string() + ": " + (step ? "step " + std::to_string(step) + ": " : "") + reason;
    o.report = {{"ok", false},
                {"failed", nullptr},
                {"invalid", {{"step", step}, {"reason", reason}}},
                {"dumps", Json::array()}};
    return o;
}

class Runner {
public:
    Runner(const Json& doc, const RunConfig& cfg, fs::path dataDir, ReportFile* report)
        : doc_(doc), cfg_(cfg), dataDir_(std::move(dataDir)), report_(report) {
        dt_ = doc.value("dt", 1.0 / 60.0);
        startScene_ = doc.contains("scene")        ? doc["scene"].get<std::string>()
                      : !cfg.options.scene.empty() ? cfg.options.scene
                                                   : std::string(content::kMenuScene);
    }

    Outcome run() {
        Outcome out;
        open();
        // Scene names are known only once the scenes are registered; still nothing has run.
        auto scenes = scenesNamed(doc_);
        if (!doc_.contains("scene")) scenes.emplace_back(0, startScene_);
        for (auto& [step, name] : scenes)
            if (!ctx_->engine.hasScene(name)) return invalid(cfg_, step, "no scene named '" + name + "'");
        if (doc_.contains("settings")) writeSettings(*ctx_->settings, doc_["settings"]);
        ctx_->engine.loadSceneNow(startScene_);

        std::optional<Failure> failed;
        int n = 0;
        for (auto& s : doc_["steps"]) {
            ++n;
            if ((failed = guardedStep(s))) {
                failed->step = n;
                break;
            }
        }
        if (report_) report_->addDump(dumpState(*ctx_, failed ? "failed" : "end"));
        out.code = failed ? 1 : 0;
        out.message = failed ? cfg_.file.string() + ": " + failed->message()
                             : cfg_.file.string() + ": passed (" + std::to_string(n) + " steps)";
        out.report = {
            {"ok", !failed}, {"failed", failed ? failed->toJson() : Json(nullptr)}, {"dumps", Json::array()}};
        return out;
    }

private:
    // Serves both the first start and each restart. The data folder stays the same, so files the
    // last context left there are found by the next one. The document's top-level settings are not
    // written again, but the seed is applied each time, so random numbers begin from the same
    // point.
    void open() {
        // The old context goes first, so it is no longer alive when the class-wide values are
        // reset and a new context is made on the same folder.
        ctx_.reset();
        // A restart stands for a new process: no class-wide value of the last one survives it.
        content::PlayAutopilot::engaged = false;
        game::resetClassWide();
        Options o = cfg_.options;
        o.headless = true;
        o.dataDir = dataDir_;
        ctx_ = makeContext(o, false);
        if (doc_.contains("seed")) ctx_->engine.random().seed(doc_["seed"].get<std::uint32_t>());
        marks_ = {};  // the first expect of a run sees everything since its start
        fingers_.clear();
        if (cfg_.prepare) cfg_.prepare(*ctx_);
    }

    // Advances the engine and the ads by the same dt, so a video's time keeps pace with the game.
    // A quit request ends the loop early, and a count of zero does nothing.
    void frames(long long n) {
        for (long long i = 0; i < n && !ctx_->engine.quitRequested(); ++i) {
            ctx_->engine.tick(dt_);
            if (ctx_->ads) ctx_->ads->update(dt_);
        }
    }

    // Game code keeps its own errors inside the engine's guards; anything that still escapes fails
    // the step rather than ending the run without a report.
    std::optional<Failure> guardedStep(const Json& s) {
        // Whatever the step changed before the error stays changed, which the final dump then
        // shows.
        try {
            return step(s);
        } catch (const std::exception& e) {
            return stepFailure("step", "", std::string("stopped by an error: ") + e.what());
        }
    }

    std::optional<Failure> step(const Json& s) {
        eng::Engine& e = ctx_->engine;
        if (s.contains("click")) return click(s["click"].get<std::string>(), s.value("expectBlocked", false));
        if (s.contains("call")) return call(s["call"].get<std::string>(), s.value("args", Json::array()));
        if (s.contains("wait")) {
            frames(std::llround(s["wait"].get<double>() / dt_));
        } else if (s.contains("frames")) {
            frames(s["frames"].get<long long>());
        } else if (s.contains("until")) {
            return until(s["until"], s["timeout"].get<double>());
        } else if (s.contains("hold")) {
            for (auto& [name, v] : s["hold"].items()) {
                if (auto k = eng::keyFromName(name))
                    e.input().setKey(*k, v.get<double>() != 0);
                else
                    e.input().overrideAxis(name, v.get<float>());
            }
        } else if (s.contains("release")) {
            for (auto& name : names(s["release"])) {
                if (auto k = eng::keyFromName(name))
                    e.input().setKey(*k, false);
                else
                    e.input().overrideAxis(name, std::nullopt);
            }
        } else if (s.contains("press")) {
            for (auto& name : names(s["press"])) e.input().pressKey(*eng::keyFromName(name));
        } else if (s.contains("set")) {
            writeSettings(*ctx_->settings, s["set"]);
        } else if (s.contains("type")) {
            return type(s["type"]);
        } else if (s.contains("touch")) {
            return touch(s["touch"]);
        } else if (s.contains("expect")) {
            auto f = checkExpect(*ctx_, s["expect"], marks_);
            marks_ = Marks::now(*ctx_);
            return f;
        } else if (s.contains("dump")) {
            if (report_) report_->addDump(dumpState(*ctx_, s["dump"].get<std::string>()));
        } else if (s.contains("load")) {
            e.loadSceneNow(s["load"].get<std::string>());
        } else if (s.contains("place")) {
            return place(s["place"]);
        } else if (s.contains("video")) {
            return video(s["video"].get<std::string>());
        } else if (s.contains("autopilot")) {
            content::PlayAutopilot::engaged = s["autopilot"].get<bool>();
        } else if (s.contains("restart")) {
            const Json& r = s["restart"];
            if (r.is_boolean() && !r.get<bool>()) return std::nullopt;
            open();
            ctx_->engine.loadSceneNow(r.is_string() ? r.get<std::string>() : startScene_);
        }
        return std::nullopt;
    }

    static Failure stepFailure(const char* kind, const std::string& path, std::string reason) {
        Failure f;
        f.kind = kind;
        f.path = path;
        f.reason = std::move(reason);
        return f;
    }

    // With expectBlocked the test is turned round: a blocked button passes and a clickable one
    // fails, and nothing is clicked either way. A path that names no button still fails, so a
    // misspelt path cannot pass as blocked.
    std::optional<Failure> click(const std::string& path, bool expectBlocked) {
        auto r = resolve(ctx_->engine, path);
        if (!r.target) return stepFailure("click", path, r.error);
        if (!r.target->object) return stepFailure("click", path, r.target->whyNoObject());
        auto* b = widgetOf<eng::Button>(*r.target);
        if (!b) return stepFailure("click", path, "no button on '" + r.target->object->path() + "'");
        // The first cause that applies is the one reported, from the hierarchy down to the
        // button's own flag. An empty string means the click can go ahead.
        std::string blocked = !b->gameObject().activeInHierarchy()
                                  ? "not clickable: inactive in the hierarchy"
                              : !b->enabled()    ? "not clickable: the button is disabled"
                              : !b->interactable ? "not clickable: not interactable"
                                                 : "";
        if (expectBlocked) {
            if (blocked.empty())
                return stepFailure("click", path, "expected the click to be blocked, but it is clickable");
            return std::nullopt;
        }
        if (!blocked.empty()) return stepFailure("click", path, blocked);
        b->click();
        return std::nullopt;
    }

    // The handler's kind fixes the arguments: a plain one takes none, an int one exactly one. A
    // missing "args" arrives as an empty list, so an int handler called without it fails with the
    // usage message.
    std::optional<Failure> call(const std::string& path, const Json& args) {
        auto r = resolve(ctx_->engine, path);
        if (!r.target) return stepFailure("call", path, r.error);
        const Field& f = *r.target->field;
        eng::Component* owner = r.target->owner;
        if (f.kind == Field::Kind::Handler) {
            if (!args.empty()) return stepFailure("call", path, f.name + " takes no argument");
            // Run through the engine's guard with the component and the handler's name, not called
            // directly, so that it runs the way the engine runs game code.
            ctx_->engine.guard(owner, f.name.c_str(), f.handler);
        } else if (f.kind == Field::Kind::HandlerInt) {
            if (args.size() != 1)
                return stepFailure("call", path, f.name + " takes one whole number: \"args\": [n]");
            int n = args[0].get<int>();
            ctx_->engine.guard(owner, f.name.c_str(), [&] { f.handlerInt(n); });
        } else {
            return stepFailure("call", path, "is a field, not a handler");
        }
        return std::nullopt;
    }

    // Entries are written one at a time, so those before a failing one keep their new text.
    std::optional<Failure> type(const Json& entries) {
        for (auto& [path, v] : entries.items()) {
            auto r = resolve(ctx_->engine, path);
            if (!r.target) return stepFailure("type", path, r.error);
            if (!r.target->object) return stepFailure("type", path, r.target->whyNoObject());
            const std::string text = v.get<std::string>();
            // The input field is tried first, so an object that has both gets the text through
            // setText. Only input fields must be active and interactable; a plain text is
            // overwritten even while hidden.
            if (auto* in = widgetOf<eng::InputField>(*r.target)) {
                if (!in->isActiveAndEnabled() || !in->interactable)
                    return stepFailure("type", path, "not typeable: inactive or not interactable");
                in->setText(text);
            } else if (auto* t = widgetOf<eng::Text>(*r.target)) {
                t->text = text;
            } else {
                return stepFailure("type", path, "has no input field or text");
            }
        }
        return std::nullopt;
    }

    // A finger on the headless screen (the engine's GUI size), through the window's finger path.
    std::optional<Failure> touch(const Json& t) {
        eng::Engine& e = ctx_->engine;
        int finger = t["finger"].get<int>();
        // Lifting uses the place where the finger was last put down or moved to, so "up" needs no
        // position. Lifting a finger that is not down is a failure.
        if (t.contains("up")) {
            auto at = fingers_.find(finger);
            if (at == fingers_.end())
                return stepFailure("touch", "", "finger " + std::to_string(finger) + " is not down");
            eng::touch(e, finger, at->second, false);
            fingers_.erase(at);
            return std::nullopt;
        }
        const Json& d = t["down"];
        eng::Vec2 at{0, 0};
        if (d.is_string()) {
            const std::string path = d.get<std::string>();
            auto r = resolve(e, path);
            if (!r.target) return stepFailure("touch", path, r.error);
            if (!r.target->object) return stepFailure("touch", path, r.target->whyNoObject());
            eng::GameObject& g = *r.target->object;
            auto* rect = g.getComponent<eng::UiRect>();
            if (!rect) return stepFailure("touch", path, "'" + g.path() + "' is not a widget (no UiRect)");
            if (!g.activeInHierarchy())
                return stepFailure("touch", path, "not on screen: inactive in the hierarchy");
            auto w = static_cast<float>(e.gui().screenWidth()),
                 h = static_cast<float>(e.gui().screenHeight());
            eng::ScreenRect sr = rect->screenRect(w, h);
            // The centre of the widget as a fraction of the screen: x 100 and width 200 on a
            // screen 800 wide give (100 + 100) / 800 = 0.25. It is worked out once, so the finger
            // does not follow a widget that moves later.
            at = {(sr.x + sr.w / 2) / w, (sr.y + sr.h / 2) / h};
        } else {
            at = {d[0].get<float>(), d[1].get<float>()};
        }
        // A finger already down slides to the new place; otherwise it presses there.
        fingers_[finger] = at;
        eng::touch(e, finger, at, true);
        return std::nullopt;
    }

    /// Moves an object (with its rigid body) to a place; the physics steps that follow see real
    /// contacts, exactly as if it had driven there.
    std::optional<Failure> place(const Json& p) {
        const std::string what = p["object"].get<std::string>();
        auto r = resolve(ctx_->engine, what);
        if (!r.target) return stepFailure("place", what, r.error);
        if (!r.target->object) return stepFailure("place", what, r.target->whyNoObject());
        eng::GameObject& go = *r.target->object;
        eng::Vec3 at;
        const Json& a = p["at"];
        if (a.is_array()) {
            at = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
        } else {
            auto t = resolve(ctx_->engine, a.get<std::string>());
            if (!t.target) return stepFailure("place", a.get<std::string>(), t.error);
            if (!t.target->object) return stepFailure("place", a.get<std::string>(), t.target->whyNoObject());
            // Only the position of the target object is taken, not its rotation.
            at = t.target->object->transform().position();
        }
        // Without "velocity" the body is left at rest, whatever its speed was before.
        eng::Vec3 v{0, 0, 0};
        if (p.contains("velocity"))
            v = {p["velocity"][0].get<float>(), p["velocity"][1].get<float>(), p["velocity"][2].get<float>()};
        // The rotation is set before the teleport because the body is given tr.rotation(). Without
        // "euler" the object keeps the rotation it has.
        eng::Transform& tr = go.transform();
        if (p.contains("euler"))
            tr.setEulerAngles(
                {p["euler"][0].get<float>(), p["euler"][1].get<float>(), p["euler"][2].get<float>()});
        if (auto* body = go.getComponent<eng::Rigidbody>()) {
            body->teleport(at, tr.rotation());
            body->setVelocity(v);
            body->setAngularVelocity({0, 0, 0});
        }
        // Done with or without a rigid body; an object that has none is moved by this line alone.
        tr.setPosition(at);
        return std::nullopt;
    }

    /// Plays the rewarded video that is showing to its end, or closes it early.
    std::optional<Failure> video(const std::string& how) {
        // Only the local advertising service can be driven from a scenario. With another service,
        // or none, the cast gives null and the step fails.
        auto* ads = dynamic_cast<services::LocalAdvertising*>(ctx_->ads.get());
        if (!ads || !ads->videoShowing()) return stepFailure("video", how, "no rewarded video is showing");
        if (how == "watch")
            ads->watchToEnd();
        else
            ads->close();
        return std::nullopt;
    }

    // The check comes before the first frame, so a condition that already holds takes no time, and
    // a timeout of 0 means one check. At dt 1/60 a timeout of 2 s gives a limit of 120: up to 120
    // frames and 121 checks. The failure returned is that of the last check.
    std::optional<Failure> until(const Json& expect, double timeout) {
        long long limit = std::llround(timeout / dt_);
        for (long long i = 0;; ++i) {
            auto f = checkExpect(*ctx_, expect, marks_);
            if (!f) return std::nullopt;
            // After a quit request frames() no longer advances anything, so further checks would
            // wait for a change that cannot come.
            if (i >= limit || ctx_->engine.quitRequested()) {
                std::ostringstream note;
                note << "still after " << timeout << " s";
                f->note = note.str();
                return f;
            }
            frames(1);
        }
    }

    const Json& doc_;
    const RunConfig& cfg_;
    fs::path dataDir_;
    double dt_ = 1.0 / 60.0;
    std::string startScene_;
    std::unique_ptr<Context> ctx_;
    Marks marks_;
    ReportFile* report_;                ///< where the dumps go as they are taken; null: nowhere
    std::map<int, eng::Vec2> fingers_;  ///< fingers down, at 0..1 of the screen
};

// A run whose report was asked for and cannot be written has failed, whatever it checked.
void writeReport(const RunConfig& cfg, Outcome& o, ReportFile* open = nullptr) {
    if (!cfg.report) return;
    std::optional<ReportFile> made;
    if (!open) open = &made.emplace(*cfg.report);
    if (open->finish(o.report)) return;
    o.message += "\n" + open->error();
    if (o.code == 0) o.code = 1;
}

}  // namespace

Outcome runDocument(const Json& doc, const RunConfig& cfg) {
    Outcome out;
    // Made before the run, so that a report that cannot be written stops it before it plays.
    std::optional<ReportFile> report;
    if (cfg.report) {
        report.emplace(*cfg.report);
        if (!report->ok()) {
            out.code = 1;
            out.message = cfg.file.string() + ": not run: " + report->error();
            return out;
        }
    }
    if (auto bad = validate(doc)) {
        out = invalid(cfg, bad->step, bad->reason);
    } else {
        std::optional<TempDir> temp;
        fs::path dir;
        if (cfg.dataDir) {
            dir = *cfg.dataDir;
        } else {
            temp.emplace();
            dir = temp->path();
        }
        if (dir.empty()) {
            out.code = 2;
            out.message = cfg.file.string() + ": no temporary folder could be made for the settings";
        } else {
            out = Runner(doc, cfg, dir, report ? &*report : nullptr).run();
        }
    }
    writeReport(cfg, out, report ? &*report : nullptr);
    return out;
}

Outcome runFile(const RunConfig& cfg) {
    std::ifstream in(cfg.file, std::ios::binary);
    std::string text;
    if (in) {
        // Read at most one byte past the limit: enough to refuse a larger file without holding it.
        text.resize(kMaxScenarioBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // Cut to the bytes actually read; otherwise the rest of the buffer would follow the JSON
        // as zero bytes.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Reading a file shorter than the buffer sets the fail bit along with the end-of-file bit,
    // which is the normal case. A fail without end of file means the file did not open or the read
    // broke off.
    if (!in && !in.eof()) {
        Outcome o = invalid(cfg, 0, "cannot be read");
        writeReport(cfg, o);
        return o;
    }
    Json doc;
    if (auto why = parseScenario(text, doc)) {
        Outcome o = invalid(cfg, 0, *why);
        writeReport(cfg, o);
        return o;
    }
    return runDocument(doc, cfg);
}

}  // namespace app::scenario

namespace app {

// Returns the outcome's code unchanged, so a caller can tell a failed expectation (1) from a
// scenario that could not be played (2).
int runScenario(const Options& o) {
    scenario::RunConfig cfg;
    cfg.file = o.scenario;
    if (!o.report.empty()) cfg.report = o.report;
    cfg.dataDir = o.dataDir;
    cfg.options = o;
    auto out = scenario::runFile(cfg);
    // A pass goes to standard output, anything else to standard error.
    std::fprintf(out.code == 0 ? stdout : stderr, "%s\n", out.message.c_str());
    return out.code;
}

// The context made by main is left untouched: the run makes its own on its own data folder, so it
// can be restarted and never writes to the player's settings.

}  // namespace app
