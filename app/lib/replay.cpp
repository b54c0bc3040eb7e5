// `skyway --replay`: a recorded run played back headless on a settings store of its own.
#include "app/lib/replay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/lib/context.h"
#include "app/lib/temp_dir.h"
#include "content/play_replay.h"
#include "content/run_files.h"
#include "game/replay/best_run.h"
#include "game/replay/run_tape.h"

namespace app {

// The tape must exist and be done, so a run still under way is not written.
bool writeRecord(const std::filesystem::path& path, bool posesOnly) {
    RunTape* tape = RunTape::inst.get();
    if (!tape || !tape->done()) {
        std::fprintf(stderr, "skyway: no finished run to write to %s\n", path.c_str());
        return false;
    }
    replay::RunRecord r = tape->record();
    if (posesOnly) {
        r.build = "ghost of " + r.build;
        // The inputs are overwritten rather than removed, so the record keeps its number of steps.
        std::fill(r.steps.begin(), r.steps.end(), replay::Controls{});
        r.events.clear();
    }
    const auto bytes = replay::encode(r);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing comes before the check because buffered bytes may reach the disk only now. A file
    // that could not be opened is caught by the same test, as the stream stays in its failed
    // state.
    f.close();
    if (!f) {
        std::fprintf(stderr, "skyway: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

int runReplay(const Options& o) {
    std::optional<replay::RunRecord> run;
    if (!o.replay->file.empty()) {
        auto r = content::readRunFile(o.replay->file);
        if (auto* why = std::get_if<std::string>(&r)) {
            std::fprintf(stderr, "skyway: replay refused: %s\n", why->c_str());
            return 2;
        }
        run = std::move(std::get<replay::RunRecord>(r));
    } else {
        // The stored best: read from the player's store, played on a fresh one, so nothing stored
        // changes.
        eng::Log log;
        // This store is only read from; the playback gets a different folder below.
        auto dir = o.dataDir ? *o.dataDir : eng::defaultDataDir();
        auto store = eng::Settings::open(dir / eng::kSettingsFile, log);
        run = replay::readBestRun(*store, log, o.replay->mode, o.replay->level);
        if (!run) {
            std::fprintf(stderr, "skyway: no best run kept for mode %d level %d in %s\n", o.replay->mode,
                         o.replay->level + 1, dir.c_str());
            return 1;
        }
    }
    // Declared before ctx and so destroyed after it: the context lets go of its settings file
    // before the folder's owner goes away.
    TempDir temp;
    if (temp.path().empty()) {
        std::fprintf(stderr, "skyway: no temporary folder could be made for the settings\n");
        return 2;
    }
    // The copy carries the other options, such as --verbose, into the playback; only the data
    // folder is replaced.
    Options fresh = o;
    fresh.dataDir = temp.path();
    auto ctx = makeContext(fresh, false);
    content::PlaybackResult p = content::playBack(ctx->engine, *run);
    const bool ok = p.exact();
    std::fprintf(ok ? stdout : stderr, "%s\n", p.line(*run).c_str());
    // A refused run exits with 2, like an unreadable file. One that played but was not exact exits
    // with 1, and an exact one with 0.
    if (!p.refused.empty()) return 2;
    return ok ? 0 : 1;
}

}  // namespace app
