/*
 * Turns the command line into an Options value, or into the message for the first thing found
 * wrong. parseOptions walks the arguments once from left to right; each branch pulls the values it
 * needs through a small lambda and converts them with number or modeNumber, which accept a text
 * only as a whole. Rules that join several options wait until the loop has ended, so the order of
 * the arguments does not matter to them. A repeated option overwrites the earlier one.
 */
#include "app/lib/options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace app {

namespace {
constexpr int kMaxWindowSide = 16384;

// Succeeds only when the whole text is one number. For whole numbers, "12x" fails because parsing
// stops at the x, an empty text fails, and a value too large for T is reported as out of range.
// The target may already have been written when false comes back ("12x" leaves 12 in it), so
// callers must not use it after a failure.
template <class T>
bool number(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // The browser build's C++ library reads no floating-point numbers with from_chars.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(s.c_str(), &end);
        if (errno != 0 || end != s.c_str() + s.size()) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

// The browser build's libc++ has no from_chars for floating point. No locale is set, so strtod
// reads a point as the decimal mark.
bool number(const std::string& s, float& out) {
    // Both refusals are needed before strtod: it would skip leading blanks, and for an empty text
    // it converts nothing yet leaves end at the text's end, which would pass the test below as 0.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover value
    // would otherwise look like a failure here.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno == ERANGE || end != s.c_str() + s.size()) return false;
    out = static_cast<float>(v);
    return true;
}

// "0"/"duda", "1"/"impossible", "2"/"deadly"; -1 for anything else.
int modeNumber(const std::string& m) {
    // The position in this array is the mode number, so the order matters. The match is exact: "2"
    // and "deadly" give 2, while "02" or "Deadly" give -1.
    static const char* names[] = {"duda", "impossible", "deadly"};
    for (int k = 0; k < 3; ++k)
        if (m == names[k] || m == std::to_string(k)) return k;
    return -1;
}
}  // namespace

// The ranges and defaults in this text are typed by hand, not taken from the constants and checks
// in parseOptions, so a changed limit has to be changed in both places.
std::string helpText() {
    return "usage: skyway [options]\n"
           "  --headless            run without window or sound on the virtual clock\n"
           "  --frames N            run N frames, then exit (headless default: 300)\n"
           "  --scenario FILE       play a JSON scenario headless (exit 0 passed, 1 failed, 2 invalid)\n"
           "  --report OUT.json     write the scenario's state report here\n"
           "  --data-dir DIR        keep the stored settings in DIR (default: the user's data folder)\n"
           "  --screenshot FILE     save a PNG of the window after --frames frames, then exit\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --pixel-ratio R       window px per CSS px, as on a phone (1 to 4, default 1): a\n"
           "                        2400x1080 window at 3 is a 800x360 phone held sideways\n"
           "  --seed N              random seed\n"
           "  --autoplay MODE LEVEL the autopilot plays a level headless from the garage's Select to the\n"
           "                        finish (MODE 0/duda, 1/impossible, 2/deadly; LEVEL from 1); prints\n"
           "                        the result, exit 0 finished, 1 not. --autoplay all: every level\n"
           "  --car N               the car model the autopilot drives (0..25, default 0)\n"
           "  --driver NAME         who drives in --autoplay: autopilot (default) or novice (full\n"
           "                        throttle, late and unsteady steering; --seed N repeats a run)\n"
           "  --record FILE         with --autoplay: write the run as a replay file\n"
           "  --ghost FILE          race a shared run (a replay file) as the ghost of its level\n"
           "  --poses-only          with --record: only the poses, for a ghost (tools/par_ghosts.sh)\n"
           "  --replay MODE LEVEL   play back the level's best run kept in --data-dir (or FILE, a\n"
           "  --replay FILE         replay file) headless; prints what --autoplay prints, exit 1\n"
           "                        with the physics step where it parted from the recording\n"
           "  --scene NAME          start scene (default User)\n"
           "  --fps                 show the frame-rate overlay\n"
           "  --analytics           print the recorded analytics events per name and exit\n"
           "  --verbose             echo the debug log to stderr\n"
           "  --help                this text\n";
}

std::variant<Options, std::string> parseOptions(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It does not look at what the argument is: "--frames -5" hands over "-5", and the
        // branch's own range check refuses it. At the end of the line it returns false and leaves
        // out untouched.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--analytics") {
            o.analytics = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return "--data-dir needs a folder";
            o.dataDir = v;
        } else if (a == "--frames") {
            // Negative counts are refused because -1 in frames means that no count was given.
            if (!value(v) || !number(v, o.frames) || o.frames < 0)
                return "--frames needs a whole number of 0 or more";
        } else if (a == "--scenario") {
            if (!value(o.scenario) || o.scenario.empty()) return "--scenario needs a file";
        } else if (a == "--report") {
            if (!value(o.report) || o.report.empty()) return "--report needs a file";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return "--screenshot needs a file";
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return "--scene needs a scene name";
        } else if (a == "--seed") {
            // The unsigned 32-bit type sets the range: "-1" and "4294967296" both fail to parse.
            // o.seed is filled only on success, since an empty seed means that none was asked for.
            std::uint32_t s = 0;
            if (!value(v) || !number(v, s)) return "--seed needs a whole number";
            o.seed = s;
        } else if (a == "--autoplay") {
            Options::Autoplay ap;
            std::string m;
            if (!value(m)) return "--autoplay needs MODE LEVEL or all";
            // "all" uses up one argument only, whereas a mode must be followed by a level: "deadly
            // 3" is stored as mode 2, level 2.
            if (m == "all") {
                ap.all = true;
            } else {
                int mode = modeNumber(m);
                int level = 0;
                if (mode < 0) return "--autoplay MODE must be 0, 1, 2, duda, impossible or deadly";
                if (!value(v) || !number(v, level) || level < 1 || level > 16)
                    return "--autoplay LEVEL must be a level number from 1 to 16";
                ap.mode = mode;
                ap.level = level - 1;
            }
            o.autoplay = ap;
        } else if (a == "--replay") {
            Options::Replay rp;
            if (!value(rp.file) || rp.file.empty()) return "--replay needs MODE LEVEL or a file";
            int level = 0;
            // A first value that could be a mode counts as one only when a number follows; the
            // next argument is looked at before i moves. "--replay 1 4" becomes mode 1, level 3,
            // while "--replay 1 --fps" plays a file named "1" and leaves --fps for the next turn
            // of the loop.
            if (int mode = modeNumber(rp.file); mode >= 0 && i + 1 < argc && number(argv[i + 1], level)) {
                ++i;
                if (level < 1 || level > 16) return "--replay LEVEL must be a level number from 1 to 16";
                // The file is emptied again because runReplay takes an empty name as the sign to
                // use the stored best run.
                rp = {"", mode, level - 1};
            }
            o.replay = rp;
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return "--record needs a file";
        } else if (a == "--ghost") {
            if (!value(o.ghost) || o.ghost.empty()) return "--ghost needs a file";
        } else if (a == "--poses-only") {
            o.posesOnly = true;
        } else if (a == "--car") {
            if (!value(v) || !number(v, o.car) || o.car < 0 || o.car > 25)
                return "--car needs a model from 0 to 25";
        } else if (a == "--driver") {
            if (!value(v) || (v != "novice" && v != "autopilot")) return "--driver needs novice or autopilot";
            o.novice = v == "novice";
        } else if (a == "--pixel-ratio") {
            // The range is written as a negated "inside" test so that NaN, which strtod accepts as
            // "nan", is refused too: every comparison with NaN is false.
            if (!value(v) || !number(v, o.pixelRatio) || !(o.pixelRatio >= 1 && o.pixelRatio <= 4))
                return "--pixel-ratio needs a number from 1 to 4, e.g. 3";
        } else if (a == "--window") {
            // Whether a value came at all is remembered so that the message can quote it. The
            // split is at the first x: "1280x720" gives 1280 and 720, while "1280x" and
            // "1280x720x2" fail because the second part is not a whole number.
            bool given = value(v);
            auto x = given ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !number(v.substr(0, x), o.windowWidth) ||
                !number(v.substr(x + 1), o.windowHeight) || o.windowWidth < 1 || o.windowHeight < 1 ||
                o.windowWidth > kMaxWindowSide || o.windowHeight > kMaxWindowSide)
                return "--window needs WIDTHxHEIGHT in whole pixels from 1 to " +
                       std::to_string(kMaxWindowSide) + ", e.g. 1280x720" +
                       (given ? " (not '" + v + "')" : std::string());
        } else {
            return "unknown option '" + a + "' (see --help)";
        }
    }
    // A picture needs the window: headless runs would write none and say nothing.
    if (!o.screenshot.empty() && (o.headless || !o.scenario.empty() || o.autoplay || o.replay))
        return "--screenshot needs the window: it cannot go with --headless, --scenario, --autoplay or "
               "--replay";
    // Scenario, autoplay and replay imply headless, so code that receives the options can test
    // that one flag.
    if (!o.scenario.empty() || o.autoplay || o.replay) o.headless = true;
    return o;
}

}  // namespace app
