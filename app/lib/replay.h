#pragma once
// Replay files on disk: the last run's record written out (content/run_files.h reads them).
#include <filesystem>
#include <string>

#include "game/replay/run_record.h"

namespace app {

/// Writes the record of the run in play (the play scene's tape) to `path`; false, said on stderr,
/// when there is none or it cannot be written. `posesOnly` keeps what a ghost needs: the inputs are
/// zeroed and the build stamp marks it, so it is never played back as a run.
bool writeRecord(const std::filesystem::path& path, bool posesOnly = false);

}  // namespace app
