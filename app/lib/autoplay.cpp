// `skyway --autoplay`: the autopilot plays levels headless on a settings store of its own.
#include <cstdio>
#include <optional>

#include "app/lib/context.h"
#include "app/lib/replay.h"
#include "app/lib/temp_dir.h"
#include "content/levels.h"
#include "content/play_autopilot.h"
#include "game/keys.h"
#include "game/track/player_car.h"

namespace app {

namespace {

// The highest model number that --car accepts. The heading "car 25" in table() is plain text, so a
// change here has to be made there too.
constexpr int kDearestCar = 25;

// Every level with model 0 and the dearest model, one line each; exit 1 when any did not finish.
int table(Context& c) {
    eng::Log quiet;
    const auto levels = content::loadLevels(content::levelsDir(), quiet);
    std::printf("%-4s %-5s %-18s %7s %9s %9s %13s %9s %8s\n", "mode", "level", "name", "par", "car 0",
                "car 25", "novice car 0", "coins", "length");
    int failed = 0;
    for (const content::LevelData& l : levels) {
        std::string times[3];
        int taken = 0;
        // The autopilot with the cheapest and the dearest car, then a novice with the cheapest.
        for (int k = 0; k < 3; ++k) {
            content::AutoplayRun run;
            run.mode = l.mode;
            run.level = l.index;
            run.car = k == 1 ? kDearestCar : 0;
            run.novice = k == 2;
            content::AutoplayResult r = content::autoplay(c.engine, run);
            char t[32];
            std::snprintf(t, sizeof t, r.revives ? "%.1f s r%d" : "%.1f s", r.seconds, r.revives);
            times[k] = r.finished ? t : "-";
            if (k == 0) taken = r.coins / player_Car::kCoinValue;
            if (!r.finished)
                std::fprintf(stderr, "%s (car %d%s)\n", r.line(run).c_str(), run.car,
                             run.novice ? ", novice" : "");
            // The novice is shown, not required: later levels are meant to be beyond one.
            if (!r.finished && !run.novice) ++failed;
        }
        std::string coins = std::to_string(taken) + "/" + std::to_string(l.coins.size());
        std::printf("%-4d %-5d %-18s %5.0f s %9s %9s %13s %9s %6.0f m\n", l.mode, l.index + 1, l.name.c_str(),
                    l.par, times[0].c_str(), times[1].c_str(), times[2].c_str(), coins.c_str(), l.length);
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}

}  // namespace

int runAutoplay(const Options& given) {
    if (!given.record.empty() && given.autoplay->all) {
        std::fprintf(stderr, "skyway: --record takes one level, not all\n");
        return 2;
    }
    Options o = given;
    std::optional<TempDir> temp;
    if (!o.dataDir) {
        temp.emplace();
        if (temp->path().empty()) {
            std::fprintf(stderr, "skyway: no temporary folder could be made for the settings\n");
            return 2;
        }
        o.dataDir = temp->path();
    }
    auto ctx = makeContext(o, false);
    if (o.autoplay->all) return table(*ctx);
    content::AutoplayRun run;
    run.mode = o.autoplay->mode;
    run.level = o.autoplay->level;
    run.car = o.car;
    run.novice = o.novice;
    run.seed = o.seed.value_or(1);
    content::AutoplayResult r = content::autoplay(ctx->engine, run);
    std::fprintf(r.finished ? stdout : stderr, "%s\n", r.line(run).c_str());
    // On to the reward, which stores the best time and the best run (at most 10 s of game time).
    for (int i = 0; r.finished && i < 100 && ctx->settings->getInt(keys::cashget) == 0; ++i)
        ctx->engine.tick(0.1);
    if (!o.record.empty() && !writeRecord(o.record, o.posesOnly)) return 2;
    return r.finished ? 0 : 1;
}

}  // namespace app
