/*
 * Looks up a level's stored run and replaces it when a better one is offered; the offer goes
 * through the same read, so an undecodable or mismatched row counts as absent and can be
 * overwritten.
 */
#include "game/replay/best_run.h"

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "engine/settings/stored_blobs.h"

namespace replay {

std::string bestRunName(int mode, int level) { return std::to_string(mode) + "_" + std::to_string(level); }

std::optional<RunRecord> readBestRun(eng::Settings& s, eng::Log& log, int mode, int level) {
    auto bytes = eng::StoredBlobs(s, kBestRunsTable).get(bestRunName(mode, level));
    if (!bytes) return std::nullopt;
    auto r = decode(*bytes);
    if (auto* why = std::get_if<std::string>(&r)) {
        log.warn("best run " + bestRunName(mode, level) + " cannot be read (" + *why + "); taken as none");
        return std::nullopt;
    }
    auto& run = std::get<RunRecord>(r);
    // The record carries its own mode and level, so a run of level 4 found under "0_3" is
    // rejected.
    if (run.mode != mode || run.level != level) {
        log.warn("best run " + bestRunName(mode, level) + " is of another level; taken as none");
        return std::nullopt;
    }
    return std::move(run);
}

bool offerBestRun(eng::Settings& s, eng::Log& log, const RunRecord& r) {
    // A tie keeps the stored run: 42.0 against 42.0 returns false.
    if (auto old = readBestRun(s, log, r.mode, r.level); old && old->seconds <= r.seconds) return false;
    std::vector<std::uint8_t> bytes = encode(r);
    // Checked before the put, so an oversized run leaves the previous row untouched, even if
    // faster.
    if (bytes.size() > kMaxBytes) {
        log.warn("run too long to keep (" + std::to_string(bytes.size()) + " bytes)");
        return false;
    }
    eng::StoredBlobs(s, kBestRunsTable).put(bestRunName(r.mode, r.level), std::move(bytes));
    return true;
}

}  // namespace replay
