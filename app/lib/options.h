#pragma once
// Command-line options of `skyway`.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<std::filesystem::path> dataDir;  ///< default: the user's data folder
    long frames = -1;                              ///< frames to run; -1: until quit (headless: 300)
    std::string scenario;                          ///< JSON scenario to play (headless)
    std::string report;                            ///< where the scenario's state report goes
    std::string screenshot;                        ///< PNG written after `frames` frames (windowed)
    int windowWidth = 1280, windowHeight = 720;
    /// --pixel-ratio R: window px per CSS px, as a phone's screen has (the widgets keep their
    /// sizes in CSS px); 1 on a desktop.
    float pixelRatio = 1;
    std::optional<std::uint32_t> seed;
    bool fps = false;        ///< frame-rate overlay
    bool analytics = false;  ///< print recorded analytics counts and exit
    bool verbose = false;    ///< echo the debug log to stderr
    std::string scene;       ///< start scene (default "User")
    /// --autoplay MODE LEVEL: the autopilot plays that level (headless); `all` plays every level.
    struct Autoplay {
        bool all = false;
        int mode = 0;   ///< 0 Duda Dera, 1 Impossible, 2 Deadly
        int level = 0;  ///< 0-based; the command line counts from 1
    };
    std::optional<Autoplay> autoplay;
    int car = 0;  ///< --car N: the car model the autopilot drives
    /// --replay MODE LEVEL (the level's stored best run) or --replay FILE: played back headless.
    struct Replay {
        std::string file;  ///< empty: the stored best of mode and level
        int mode = 0;
        int level = 0;  ///< 0-based
    };
    std::optional<Replay> replay;
    std::string record;      ///< --record FILE: the autopilot's run is written there as a replay file
    bool posesOnly = false;  ///< --poses-only: --record keeps only the poses (a par ghost)
    std::string ghost;       ///< --ghost FILE: a shared run raced as the ghost of its level
    bool novice = false;     ///< --driver novice: a new player's full throttle instead of the autopilot
};

/// Parsed options, or the message that says what is wrong.
std::variant<Options, std::string> parseOptions(int argc, const char* const* argv);
std::string helpText();

}  // namespace app
