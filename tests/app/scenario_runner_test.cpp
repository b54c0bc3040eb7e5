// The scenario runner: every scenario file of tests/scenarios/ plays to its expected exit code, and
// failures, invalid files and the report say what they must.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/lib/scenario/scenario.h"
#include "game/class_wide.h"
#include "probe_scene.h"

namespace {

namespace fs = std::filesystem;
using app::scenario::Json;

// One folder per process, so the plain and the sanitizer builds can run their tests at the same
// time; removed when the tests end.
fs::path scratchDir() {
    return fs::path(testing::TempDir()) / ("skyway-scenario-tests-" + std::to_string(getpid()));
}

// Only the folder is created, never the named entry, so a test can use a fresh name as a file or
// folder that does not exist.
fs::path scratch(const std::string& name) {
    fs::create_directories(scratchDir());
    return scratchDir() / name;
}

// GoogleTest calls TearDown once after the last test, so files stay available to every test of the
// process until then.
struct ScratchCleanup : ::testing::Environment {
    void TearDown() override { fs::remove_all(scratchDir()); }
};
// The initialiser registers the environment before main runs, which is the only reason for the
// variable. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

fs::path scenarioDir() { return fs::path(SKY_SOURCE_DIR) / "tests" / "scenarios"; }

// The default name is never opened by play(); it only supplies the "inline.json: " that starts the
// messages. The prepare hook makes the probe scenes known to the app, and a test that replaces the
// hook has to register them itself.
app::scenario::RunConfig config(const fs::path& file = "inline.json") {
    app::scenario::RunConfig cfg;
    cfg.file = file;
    cfg.prepare = apptest::registerProbeScenes;
    return cfg;
}

// The two flags let the parser throw on bad syntax and skip comments. Text that is not JSON would
// therefore throw here before reaching the runner, which is why the syntax tests go through
// runFile with a real file.
app::scenario::Outcome play(const std::string& text, const app::scenario::RunConfig& cfg = config()) {
    return app::scenario::runDocument(Json::parse(text, nullptr, true, true), cfg);
}

// Every file under tests/scenarios/ passes; errors/*_fail.json fail and errors/*_invalid.json are refused.
class ScenarioFile : public ::testing::TestWithParam<fs::path> {};

// The file name carries the verdict: a stem ending in _invalid expects 2, one ending in _fail
// expects 1 and any other expects 0. A scenario added under a wrong ending fails here even when
// the runner is right.
TEST_P(ScenarioFile, PlaysToItsExpectedExitCode) {
    const fs::path file = GetParam();
    std::string stem = file.stem().string();
    int expected = stem.ends_with("_invalid") ? 2 : stem.ends_with("_fail") ? 1 : 0;
    auto out = app::scenario::runFile(config(file));
    EXPECT_EQ(out.code, expected) << out.message;
    if (expected != 0) {
        // Refusals and failures alike must name the file they came from.
        EXPECT_NE(out.message.find(file.string() + ": "), std::string::npos) << out.message;
    }
}

// The folder is searched at run time, so a new .json file becomes a test without any change here.
// Directory order is unspecified; sorting keeps the order of the tests the same from run to run.
std::vector<fs::path> scenarioFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(scenarioDir()))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Test names may hold only letters, digits and underscores and must be unique. The parent folder's
// name keeps equal stems in different folders apart: errors/bad-key_fail.json becomes
// errors_bad_key_fail.
INSTANTIATE_TEST_SUITE_P(Files, ScenarioFile, ::testing::ValuesIn(scenarioFiles()), [](const auto& info) {
    std::string n = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A failing step stops the run and names its step number, the path, what was expected and what was found.
TEST(ScenarioRunner, FailuresNameStepPathExpectedAndActual) {
    // A row gives just the step list and the message without its file name; the loop below adds
    // the scene and the "inline.json: " part. Each message has to begin with "step N", since the
    // number is read back out of it.
    struct Case {
        const char* steps;
        const char* message;
    } cases[] = {
        {R"([{"frames": 1}, {"expect": {"text": {"ScenarioProbe.label": "done"}}}])",
         R"(step 2: text ScenarioProbe.label: expected "done", got "ready")"},
        {R"([{"expect": {"settings": {"compare": 5}}}])", "step 1: settings compare: expected 5, got null"},
        {R"([{"expect": {"active": {"Nope.panel": true}}}])",
         "step 1: active Nope.panel: no component of class Nope in scene 'ScenarioTest'"},
        {R"([{"expect": {"active": {"ScenarioProbe.panels": true}}}])",
         "step 1: active ScenarioProbe.panels: ScenarioProbe describes no field or handler 'panels'"},
        {R"([{"click": "ScenarioProbe.buttons[3]"}])",
         "step 1: click ScenarioProbe.buttons[3]: index 3 is past the end of buttons (3 entries)"},
        {R"([{"click": "ScenarioProbe.never"}])",
         "step 1: click ScenarioProbe.never: the reference is empty"},
        {R"([{"click": "ScenarioProbe.buttons"}])",
         "step 1: click ScenarioProbe.buttons: is a list: add [index]"},
        {R"([{"click": "ScenarioProbe.buttons[1]"}])",
         "step 1: click ScenarioProbe.buttons[1]: not clickable: not interactable"},
        {R"([{"click": "Canvas/Hidden/Away"}])",
         "step 1: click Canvas/Hidden/Away: not clickable: inactive in the hierarchy"},
        {R"([{"click": "Canvas/Panel/Open", "expectBlocked": true}])",
         "step 1: click Canvas/Panel/Open: expected the click to be blocked, but it is clickable"},
        {R"([{"click": "Canvas/Label"}])", "step 1: click Canvas/Label: no button on 'Canvas/Label'"},
        {R"([{"call": "ScenarioProbe.Pick"}])",
         R"(step 1: call ScenarioProbe.Pick: Pick takes one whole number: "args": [n])"},
        {R"([{"call": "ScenarioProbe.id"}])", "step 1: call ScenarioProbe.id: is a field, not a handler"},
        {R"([{"call": "ScenarioProbe.Pick", "args": [2]}, {"expect": {"analytics": []}}])",
         R"(step 2: analytics: expected [], got ["level_started_probe_2"])"},
        {R"([{"expect": {"log": ["probe awake2", "probe awake1"]}}])",
         R"(step 1: log: line "probe awake1" was not logged (in this order) since the last expect)"},
        {R"([{"expect": {"position": {"Mover": [0, 1, 0]}}}])",
         "step 1: position Mover: expected [0,1,0], got [0.0,0.0,0.0]"},
        {R"([{"until": {"scene": "ProbeOther"}, "timeout": 0.5}])",
         R"(step 1: scene: expected "ProbeOther", got "ScenarioTest" (still after 0.5 s))"},
        {R"([{"type": {"Canvas/Panel": "x"}}])", "step 1: type Canvas/Panel: has no input field or text"},
        {R"([{"touch": {"finger": 0, "up": true}}])", "step 1: touch: finger 0 is not down"},
        {R"([{"touch": {"finger": 1, "down": "Canvas/Hidden/Away"}}])",
         "step 1: touch Canvas/Hidden/Away: not on screen: inactive in the hierarchy"},
        {R"([{"hold": {"Vertical": 0.5}}, {"expect": {"axes": {"Vertical": 1}}}])",
         "step 2: axes Vertical: expected 1, got 0.5"},
        {R"([{"video": "watch"}])", "step 1: video watch: no rewarded video is showing"},
        {R"([{"place": {"object": "Mover", "at": "ScenarioProbe.never"}}])",
         "step 1: place ScenarioProbe.never: the reference is empty"},
        {R"([{"place": {"object": "Mover", "at": [0, 2, 0]}}, {"expect": {"position": {"Mover": [0, 1, 0]}}}])",
         "step 2: position Mover: expected [0,1,0], got [0.0,2.0,0.0]"},
    };
    for (auto& c : cases) {
        auto out = play(std::string(R"({"scene": "ScenarioTest", "steps": )") + c.steps + "}");
        EXPECT_EQ(out.code, 1) << c.steps;
        // Compared whole, so a change to the wording, the quoting or the way numbers print (0.0
        // against 0) shows up here.
        EXPECT_EQ(out.message, std::string("inline.json: ") + c.message) << c.steps;
        EXPECT_EQ(out.report["ok"], false);
        // Adding 5 skips "step " and stoi stops at the colon, so "step 2: text ..." yields 2,
        // which must equal the number in the report.
        EXPECT_EQ(out.report["failed"]["step"], std::stoi(c.message + 5)) << c.steps;
    }
}

// A broken missing-reference handler is the game's fault, not the run's: it is logged and the run goes on.
TEST(ScenarioRunner, HandlerThatMeetsAnEmptyReferenceDoesNotStopTheRun) {
    // The second step is the proof that the run went on: exit code 0 requires that its expectation
    // was reached and met after the failing handler.
    auto out = play(R"({"scene": "ScenarioTest", "steps": [{"call": "ScenarioProbe.Broken"},
                      {"expect": {"field": {"ScenarioProbe.id": 2}}}]})");
    EXPECT_EQ(out.code, 0) << out.message;
}

// A file that is not a valid scenario is refused whole, with the step and the reason, before anything runs.
TEST(ScenarioRunner, InvalidFilesAreRefusedBeforeAnythingRuns) {
    // Here a row is a complete document, and its message includes the file name. The rows go from
    // the top-level shape through the header keys to single steps and end with scene names that
    // are not registered.
    struct Case {
        const char* doc;
        const char* message;
    } cases[] = {
        {R"([1])", "inline.json: a scenario is a JSON object"},
        {R"({"scene": "ScenarioTest"})", R"(inline.json: "steps" must be a list of steps)"},
        {R"({"steps": [], "sead": 1})", R"(inline.json: unknown key "sead")"},
        {R"({"settings": {"compare": true}, "steps": []})",
         R"(inline.json: "settings".compare must be a whole number (int key), a number with a point (float key) or a text)"},
        {R"({"dt": 0, "steps": []})", R"(inline.json: "dt" must be seconds from 0.001 up to 1/3)"},
        {R"({"dt": 0.5, "steps": []})", R"(inline.json: "dt" must be seconds from 0.001 up to 1/3)"},
        {R"({"steps": [{"frames": 1}, {"jump": 1}]})", "inline.json: step 2: no step kind"},
        {R"({"steps": [{"click": "A/B", "wait": 1}]})",
         R"(inline.json: step 1: two step kinds in one step: "click" and "wait")"},
        {R"({"steps": [{"wait": "1"}]})", R"(inline.json: step 1: "wait" needs seconds from 0 to 86400)"},
        {R"({"steps": [{"frames": 1.5}]})", "inline.json: step 1: \"frames\" needs a whole number"},
        {R"({"steps": [{"click": "Zire.a.b"}]})", "inline.json: step 1: \"click\" \"Zire.a.b\": not a path"},
        {R"({"steps": [{"call": "Canvas/A"}]})", R"(inline.json: step 1: "call" needs Class.handler)"},
        {R"({"steps": [{"call": "A.b", "args": [1, 2]}]})",
         R"(inline.json: step 1: "args" must be [] or [one whole number])"},
        {R"({"steps": [{"press": "Spacebar"}]})", R"(inline.json: step 1: "press": unknown key "Spacebar")"},
        {R"({"steps": [{"hold": {"Vertical": 2}}]})",
         R"(inline.json: step 1: "hold" "Vertical" must be a number from -1 to 1)"},
        {R"({"steps": [{"expect": {"txt": {}}}]})", R"(inline.json: step 1: unknown expectation "txt")"},
        {R"({"steps": [{"expect": {"active": {"A.b": 1}}}]})",
         R"(inline.json: step 1: active "A.b" must be true or false)"},
        {R"({"steps": [{"expect": {"position": {"A.b": [1, 2]}}}]})",
         R"(inline.json: step 1: position "A.b" must be a list of three numbers)"},
        {R"({"steps": [{"until": {"scene": "X"}}]})", "inline.json: step 1: \"until\" needs \"timeout\""},
        {R"({"steps": [{"touch": {"finger": 0}}]})",
         R"(inline.json: step 1: "touch" needs either "down" or "up")"},
        {R"({"steps": [{"touch": {"finger": -1, "up": true}}]})",
         R"(inline.json: step 1: "touch" needs "finger": a whole number from 0 to 9)"},
        {R"({"steps": [{"touch": {"finger": 0, "down": [0.5, 1.5]}}]})",
         R"(inline.json: step 1: "touch": "down" [x, y] must be within 0..1)"},
        {R"({"steps": [{"expect": {"axes": {"Vertical": "up"}}}]})",
         R"(inline.json: step 1: axes "Vertical" must be a number)"},
        {R"({"steps": [{"click": "A.b", "args": []}]})",
         R"(inline.json: step 1: "args" does not belong to a "click" step)"},
        {R"({"steps": [{"place": {"object": "A/B"}}]})",
         R"(inline.json: step 1: "place" needs "at": a path or [x, y, z])"},
        {R"({"steps": [{"place": {"object": "A/B", "at": [1, 2], "velocity": [0, 0, 1]}}]})",
         R"(inline.json: step 1: "place" "at" must be a list of three numbers)"},
        {R"({"steps": [{"video": "skip"}]})", R"(inline.json: step 1: "video" must be "watch" or "close")"},
        {R"({"scene": "Nowhere", "steps": []})", "inline.json: no scene named 'Nowhere'"},
        {R"({"scene": "ScenarioTest", "steps": [{"frames": 1}, {"load": "Nowhere"}]})",
         "inline.json: step 2: no scene named 'Nowhere'"},
    };
    for (auto& c : cases) {
        auto out = play(c.doc);
        EXPECT_EQ(out.code, 2) << c.doc;
        // Only the beginning has to match, so a message may go on with more detail after the part
        // given in the table.
        EXPECT_EQ(out.message.rfind(c.message, 0), 0u) << out.message;
        // A refused file leaves no dump at all, unlike a failed run, which records the state at
        // its failure.
        EXPECT_TRUE(out.report["dumps"].empty());
    }

    // Nothing ran: the header's settings were not written to the data folder either.
    fs::path dir = scratch("scenario-invalid");
    // Removed first, so settings left by an earlier run cannot decide the check below.
    fs::remove_all(dir);
    auto cfg = config();
    cfg.dataDir = dir;
    // The header and its setting are valid and only the last step is wrong. A runner that applied
    // the header before checking the steps would store compare = 3.
    auto out =
        play(R"({"scene": "ScenarioTest", "settings": {"compare": 3}, "steps": [{"load": "Nowhere"}]})", cfg);
    EXPECT_EQ(out.code, 2);
    eng::Log log;
    // A key that was never stored reads as 0 here, so 3 would betray a write. The file is opened
    // afresh, which looks at what is on disk rather than at anything the runner held.
    EXPECT_EQ(eng::Settings::open(dir / eng::kSettingsFile, log)->getInt("compare"), 0);
}

TEST(ScenarioRunner, FileThatIsNotJsonIsRefusedWithWhere) {
    fs::path file = scratch("broken_scenario.json");
    std::ofstream(file) << "{\"steps\": [\n  {\"frames\": 1},\n  {\"wait\" 1}\n]}";
    auto out = app::scenario::runFile(config(file));
    EXPECT_EQ(out.code, 2);
    EXPECT_NE(out.message.find(file.string() + ": not JSON: "), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("line 3"), std::string::npos) << out.message;

    // scratch() makes the folder but not this file, which gives the unreadable case.
    out = app::scenario::runFile(config(scratch("missing_scenario.json")));
    EXPECT_EQ(out.code, 2);
    EXPECT_NE(out.message.find("cannot be read"), std::string::npos);
}

// Files made to crash the runner, exhaust its stack or keep it busy for ever: each exits 2 with its
// reason, and the report is still written.
TEST(ScenarioRunner, HostileFilesExitTwoWithTheirReason) {
    // Builds balanced brackets, so depth is the only thing wrong with the text: nested(2) is
    // "[[]]".
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The byte positions in the UTF-8 rows count from 0. In the first, the ten characters up to
    // and including the opening quote of the name are bytes 0 to 9, so the bad byte is 10; in the
    // second, "// caf" fills 0 to 5 and the bad byte is 6.
    const Case cases[] = {
        {"number past a double", R"({"steps": [{"wait": 1e400}]})", "number out of range"},
        {"invalid UTF-8 in a text", "{\"name\": \"\xff\xfe\", \"steps\": []}", "invalid UTF-8 at byte 10"},
        {"invalid UTF-8 in a comment", "// caf\xe9\n{\"steps\": []}", "invalid UTF-8 at byte 6"},
        {"path of 100 kB", R"({"steps": [{"click": "A.)" + std::string(100000, 'x') + R"("}]})",
         "path too long"},
        {"expectation nested 1e5 deep",
         R"({"steps": [{"expect": {"field": {"A.b": )" + nested(100000) + "}}}]}", "nesting too deep"},
        {"comment nested 1e6 deep", R"({"steps": [{"frames": 1, "comment": )" + nested(1000000) + "}]}",
         "nesting too deep"},
        // A wait divided by such a step overflows the frame count: refused for the step itself.
        {"frames a nanosecond long", R"({"dt": 1e-9, "steps": [{"wait": 1}]})", "\"dt\" must be seconds"},
        {"frames shorter than any clock", R"({"dt": 1e-300, "steps": [{"wait": 1}]})",
         "\"dt\" must be seconds"},
        {"a day of frames a millisecond long", R"({"dt": 0.001, "steps": [{"wait": 86400}]})",
         "too many frames"},
        {"thousands of dumps",
         R"({"steps": [)" +
             [] {
                 std::string steps;
                 // The comma goes before each entry but the first, because JSON allows none at the
                 // ends of a list.
                 for (int i = 0; i < 101; ++i) steps += std::string(i ? "," : "") + R"({"dump": "d"})";
                 return steps;
             }() +
             "]}",
         "too many dumps"},
        {"many long waits",
         R"({"steps": [)" +
             [] {
                 std::string steps;
                 // Each wait is at the top of the range a single step accepts, so the refusal has
                 // to come from the total: ten times 86400 s is 864000 s, about 51.8 million
                 // frames at 60 a second.
                 for (int i = 0; i < 10; ++i) steps += std::string(i ? "," : "") + R"({"wait": 86400})";
                 return steps;
             }() +
             "]}",
         "too many frames"},
    };
    // All rows share these two paths, so the loop must overwrite the one and delete the other each
    // time round.
    const fs::path file = scratch("hostile.json"), report = scratch("hostile_report.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Binary mode hands the bytes over unchanged, and truncation removes the rest of a longer
        // text from the row before.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // Without this, the report of the previous row could pass for the one this row should have
        // written.
        fs::remove(report);
        auto cfg = config(file);
        cfg.report = report;
        auto out = app::scenario::runFile(cfg);
        EXPECT_EQ(out.code, 2);
        // The message is cut to 300 characters in the test output, since some rows hold 100 kB of
        // text that it might quote.
        EXPECT_NE(out.message.find(c.reason), std::string::npos) << out.message.substr(0, 300);
        std::ifstream in(report);
        // With exceptions off, a missing or broken report parses to a discarded value, which is no
        // object, and the check below then says so plainly.
        const Json r = Json::parse(in, nullptr, false);
        ASSERT_TRUE(r.is_object()) << "the report was not written";
        EXPECT_EQ(r["ok"], false);
        EXPECT_NE(r["invalid"]["reason"].get<std::string>().find(c.reason), std::string::npos);
    }
}

// A stored name that is not UTF-8 (a damaged settings file) still gives a whole report.
TEST(ScenarioRunner, AStoredTextThatIsNotUtf8IsReportedReplaced) {
    const fs::path dir = scratch("bad-name-data"), report = scratch("bad_name_report.json");
    fs::remove_all(dir);
    fs::remove(report);
    {
        // The block ends the log and the settings connection before the runner opens the same
        // file. The byte 0xEB announces a three-byte UTF-8 sequence, but nothing follows it, so
        // the stored name is malformed.
        eng::Log log;
        eng::Settings::open(dir / eng::kSettingsFile, log)->setString("username", "Zo\xeb");
    }
    auto cfg = config();
    cfg.dataDir = dir;
    cfg.report = report;
    auto out = play(R"({"scene": "ScenarioTest", "steps": [{"frames": 1}]})", cfg);
    EXPECT_EQ(out.code, 0) << out.message;
    std::ifstream in(report);
    const Json r = Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    // EF BF BD is U+FFFD, the replacement character, put in place of the one bad byte; the two
    // letters before it survive. The script has no dump step, so dump 0 is the state at the end.
    EXPECT_EQ(r["dumps"][0]["settings"]["username"]["value"], "Zo\xef\xbf\xbd");
}

// A restart stands for a new process: the class-wide flags of the last one are gone.
TEST(ScenarioRunner, RestartStartsWithTheClassWideValuesOfANewProcess) {
    // Gets one entry for every call of prepare, which the runner makes at the start and again at
    // the restart.
    std::vector<bool> seen;
    auto cfg = config();
    cfg.prepare = [&](app::Context& c) {
        apptest::registerProbeScenes(c);
        // The flags are read before they are set below. The first call dirties them, so the second
        // would record true if the restart did not reset them.
        seen.push_back(PlayFlags::isnextClick || PlayFlags::tfunction || ZirePlayUI::inst.get());
        PlayFlags::isnextClick = PlayFlags::tfunction = true;  // as a finished level's Next leaves them
    };
    auto out =
        play(R"({"scene": "ScenarioTest", "steps": [{"frames": 1}, {"restart": true}, {"frames": 1}]})", cfg);
    EXPECT_EQ(out.code, 0) << out.message;
    // Two entries also prove that prepare ran exactly twice, once for each process the script
    // stands for.
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    // The second prepare set the flags as well, and they belong to this test process; clearing
    // them keeps them from the tests that follow.
    game::resetClassWide();
}

// The report holds the whole state in the layout other tools read.
TEST(ScenarioRunner, ReportListsTheWholeState) {
    // The script sets known values so that the dump can be checked against them: three settings of
    // different types, one handler call and half a second of play.
    fs::path report = scratch("scenario_report.json");
    fs::remove(report);
    auto cfg = config();
    cfg.report = report;
    auto out = play(R"({"scene": "ScenarioTest", "settings": {"cashin": 7, "sound": 0.5, "username": "Ana"},
                       "steps": [{"call": "ScenarioProbe.Pick", "args": [4]}, {"wait": 0.5},
                                 {"dump": "picked"}]})",
                    cfg);
    ASSERT_EQ(out.code, 0) << out.message;
    std::ifstream in(report);
    Json r = Json::parse(in);
    EXPECT_EQ(r["ok"], true);
    EXPECT_TRUE(r["failed"].is_null());
    ASSERT_EQ(r["dumps"].size(), 2u);  // the labelled one and the state at the end
    EXPECT_EQ(r["dumps"][1]["label"], "end");
    const Json& d = r["dumps"][0];
    EXPECT_EQ(d["label"], "picked");
    EXPECT_EQ(d["scene"], "ScenarioTest");
    // Half a second at the default 60 frames a second is 30 frames, so the handler call before the
    // wait must not use up a frame of its own.
    EXPECT_EQ(d["frame"], 30);
    EXPECT_NEAR(d["time"].get<double>(), 0.5, 1e-9);
    EXPECT_NEAR(d["scaledTime"].get<double>(), 0.5, 1e-9);
    EXPECT_EQ(d["timescale"], 1.0);
    EXPECT_EQ(d["volume"], 1.0);
    // The type follows from how the header wrote the value: 7 is an int, 0.5 has a point and is a
    // float, and a quoted value is text.
    EXPECT_EQ(d["settings"]["cashin"], (Json{{"type", "int"}, {"value", 7}}));
    EXPECT_EQ(d["settings"]["sound"], (Json{{"type", "float"}, {"value", 0.5}}));
    EXPECT_EQ(d["settings"]["username"], (Json{{"type", "text"}, {"value", "Ana"}}));

    // Gives back a null value when no entry has the path, so a missing object fails its comparison
    // instead of ending the test.
    auto byPath = [](const Json& list, const std::string& path) {
        for (auto& e : list)
            if (e["path"] == path) return e;
        return Json();
    };
    // Comparing the whole entry also catches a key that was added, dropped or renamed, which
    // checking keys one by one would miss.
    EXPECT_EQ(byPath(d["objects"], "Canvas/Hidden"), (Json{{"path", "Canvas/Hidden"},
                                                           {"tag", "Untagged"},
                                                           {"active", false},
                                                           {"activeSelf", false},
                                                           {"position", {0.0, 0.0, 0.0}},
                                                           {"euler", {0.0, 0.0, 0.0}}}));
    EXPECT_EQ(byPath(d["objects"], "Mover")["tag"], "Player");
    EXPECT_EQ(byPath(d["widgets"], "Canvas/Panel/Locked"), (Json{{"path", "Canvas/Panel/Locked"},
                                                                 {"kind", "button"},
                                                                 {"interactable", false},
                                                                 {"text", "LOCKED"},
                                                                 {"value", nullptr},
                                                                 {"fill", nullptr}}));
    // The tolerance leaves room for a value that was rounded to single precision on its way to the
    // report.
    EXPECT_NEAR(byPath(d["widgets"], "Canvas/Bar")["value"].get<double>(), 0.5, 1e-5);
    EXPECT_EQ(byPath(d["widgets"], "Canvas/Ring")["kind"], "image");
    EXPECT_EQ(byPath(d["widgets"], "Canvas/Name")["kind"], "input");

    // Stays null if no component matches both class and object, and the ASSERT then stops the test
    // before the fields are read.
    Json probe;
    for (auto& c : d["components"])
        if (c["class"] == "ScenarioProbe" && c["object"] == "Probe") probe = c;
    ASSERT_TRUE(probe.is_object());
    const Json& f = probe["fields"];
    // References are reported as hierarchy paths, an empty one as null and a list of them as an
    // array in its own order.
    EXPECT_EQ(f["panel"], "Canvas/Panel");
    EXPECT_TRUE(f["never"].is_null());
    EXPECT_EQ(f["buttons"], (Json{"Canvas/Panel/Open", "Canvas/Panel/Locked", "Canvas/Hidden/Away"}));
    EXPECT_EQ(f["label"], "Canvas/Label");
    EXPECT_EQ(f["picked"], 4);
    EXPECT_EQ(f["opened"], false);
    EXPECT_EQ(f["title"], "Ana");
    EXPECT_EQ(f["inst"], "Probe");
    EXPECT_NE(std::find(probe["handlers"].begin(), probe["handlers"].end(), "Pick"), probe["handlers"].end());

    EXPECT_NE(std::find(d["log"].begin(), d["log"].end(), "pick4"), d["log"].end());
    // Braces around a single text make a list of one entry, not a plain text.
    EXPECT_EQ(d["analytics"], (Json{"level_started_probe_4"}));
    // A service that was not used must still report an empty list, so readers need not handle
    // null.
    EXPECT_EQ(d["ads"], Json::array());
    EXPECT_EQ(d["opened"], Json::array());
    EXPECT_EQ(d["quit"], false);
}

TEST(ScenarioRunner, FailedRunReportsTheFailureAndTheStateAtIt) {
    fs::path report = scratch("scenario_failed_report.json");
    auto cfg = config();
    cfg.report = report;
    // The expectation fails at once, as the field still holds -1. The dump step behind it shows
    // whether the runner stops.
    auto out = play(R"({"scene": "ScenarioTest", "steps": [{"expect": {"field": {"ScenarioProbe.picked": 2}}},
                                                            {"dump": "never reached"}]})",
                    cfg);
    ASSERT_EQ(out.code, 1);
    std::ifstream in(report);
    Json r = Json::parse(in);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["failed"], (Json{{"step", 1},
                                 {"kind", "field"},
                                 {"path", "ScenarioProbe.picked"},
                                 {"expected", 2},
                                 {"actual", -1}}));
    // One dump, labelled "failed", means that neither the second step nor the usual dump at the
    // end was carried out.
    ASSERT_EQ(r["dumps"].size(), 1u);
    EXPECT_EQ(r["dumps"][0]["label"], "failed");
}

// Without a data folder the run keeps its settings in a folder of its own and removes it afterwards.
TEST(ScenarioRunner, DefaultDataFolderIsPrivateAndRemoved) {
    fs::path tmp = scratch("scenario-tmp");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // On POSIX systems the standard temporary folder is taken from TMPDIR, so the runner's own
    // folder lands where this test can watch it.
    ASSERT_EQ(setenv("TMPDIR", tmp.c_str(), 1), 0);
    std::string seen;
    auto cfg = config();
    cfg.prepare = [&](app::Context& c) {
        apptest::registerProbeScenes(c);
        // The folder is gone when play() returns, so its path has to be noted while the run is
        // alive.
        seen = c.settings->path().string();
    };
    // The expectation comes after the restart, so the private folder must outlive the simulated
    // process and be removed only once the whole run is over.
    auto out = play(R"({"scene": "ScenarioTest", "settings": {"cashin": 5},
                       "steps": [{"restart": true}, {"expect": {"settings": {"cashin": 5}}}]})",
                    cfg);
    // Unset as soon as the run is over, so later tests in this process do not put their files in
    // this folder.
    unsetenv("TMPDIR");
    EXPECT_EQ(out.code, 0) << out.message;
    // Only the start of the path is fixed; the rest of the folder's name is left to the runner.
    EXPECT_EQ(seen.rfind((tmp / "skyway-scenario-").string(), 0), 0u) << seen;
    EXPECT_TRUE(fs::is_empty(tmp));
}

// A report that cannot be written fails the run with the reason; a report folder that is missing
// stops it before it plays.
TEST(ScenarioRunner, ReportThatCannotBeWrittenFailsTheRun) {
    const char* passing = R"({"scene": "ScenarioTest", "steps": [{"frames": 1}, {"dump": "one"}]})";
    auto cfg = config();
    // scratch() creates the outer folder only, so the report's parent does not exist and creating
    // the file must fail.
    cfg.report = scratch("no-such-folder") / "report.json";
    auto out = play(passing, cfg);
    EXPECT_EQ(out.code, 1);
    // "not run" is the point: the report is tried before the scenario, so a long run is not played
    // for nothing.
    EXPECT_NE(
        out.message.find("not run: " + cfg.report->string() + ": the report cannot be created: No such"),
        std::string::npos)
        << out.message;
    // On Linux this device opens normally and refuses every write as if the disk were full. That
    // reaches the other failure, where the file can be created but not filled; systems without the
    // device skip it.
    if (fs::exists("/dev/full")) {
        cfg.report = "/dev/full";
        out = play(passing, cfg);
        EXPECT_EQ(out.code, 1);
        EXPECT_NE(out.message.find("/dev/full: the report could not be written: No space left on device"),
                  std::string::npos)
            << out.message;
    }
}

// The command-line entry: exit code and the report file.
TEST(ScenarioRunner, CommandLineEntryReturnsTheExitCode) {
    fs::path file = scratch("cli_scenario.json");
    fs::path report = scratch("cli_report.json");
    fs::remove(report);
    // This entry takes no prepare hook, so the probe scenes are not available and the script uses
    // a scene of the game itself.
    std::ofstream(file) << R"({"scene": "User", "steps": [{"frames": 2}, {"expect": {"scene": "User"}}]})";
    app::Options o;
    o.scenario = file.string();
    o.report = report.string();
    EXPECT_EQ(app::runScenario(o), 0);
    EXPECT_TRUE(fs::exists(report));
    // Opening the stream again truncates the file, so the same options now lead to a failing
    // scenario and then, below, to an invalid one, where the scene is a number. Together the three
    // runs cover exit codes 0, 1 and 2.
    std::ofstream(file) << R"({"scene": "User", "steps": [{"expect": {"scene": "PlayMenu"}}]})";
    EXPECT_EQ(app::runScenario(o), 1);
    std::ofstream(file) << R"({"steps": [{"expect": {"scene": 1}}]})";
    EXPECT_EQ(app::runScenario(o), 2);
}

}  // namespace
