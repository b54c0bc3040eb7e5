#pragma once
// Runs as files a player can share: one written out (beside the data folder, or handed to the
// browser as a download), one read back to race as the ghost of its level.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/replay/run_record.h"

namespace content {

/// The record in `path`, or why it cannot be used (missing, larger than the limit, damaged).
std::variant<replay::RunRecord, std::string> readRunFile(const std::filesystem::path& path);

/// "deadly_3_57.2s.skyr": the mode, the level from 1 and the run's time.
std::string runFileName(const replay::RunRecord& r);

/// Where a shared run went (a path, or the download's name), or why it could not go.
struct Exported {
    std::string where;
    std::string error;
};
/// Writes `r` into `dataDir`/replays, or through runDownload() when the platform set one.
Exported exportRun(const replay::RunRecord& r, const std::filesystem::path& dataDir);
/// The browser's download of a file (name, bytes); empty where runs are written as files. Returns
/// an error text, empty when the download started.
std::function<std::string(const std::string&, const std::vector<std::uint8_t>&)>& runDownload();

/// The browser's file picker for a run to race (its choice arrives at ghostFilePicked); empty
/// where the platform has none.
std::function<void()>& ghostPicker();

/// Why `r` cannot be raced as a ghost here: another build's, or a level this game does not have;
/// empty when it can.
std::string ghostRefusal(const replay::RunRecord& r);
/// The run a player brought in (`--ghost FILE`, the browser's file picker): the ghost of its level
/// for the rest of the session, in place of the best run and the par.
std::shared_ptr<const replay::RunRecord>& importedGhost();
/// Reads and checks a run file's bytes; on success it becomes importedGhost(). The error otherwise,
/// which importRefusal() also keeps for the menu to show.
std::string importGhost(const std::vector<std::uint8_t>& bytes, const std::string& name);
std::string importGhostFile(const std::filesystem::path& path);
std::string& importRefusal();

}  // namespace content
