#pragma once
// The report file, written while the scenario runs: each dump goes to the file as it is taken and is
// dropped from memory, so a scenario of many dumps holds one at a time whatever it asks. The
// "dumps" list comes first; the outcome's keys follow it when the run ends.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/lib/scenario/state_report.h"

namespace app::scenario {

class ReportFile {
public:
    /// Creates (or empties) the file; `error()` says why when it cannot.
    explicit ReportFile(const std::filesystem::path& path);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void addDump(const Json& dump);
    /// Writes the outcome's keys (all but "dumps") and closes the file; false when any write failed.
    bool finish(const Json& outcome);

private:
    void fail(const char* what);
    std::filesystem::path path_;
    std::ofstream out_;
    std::string error_;
    int dumps_ = 0;
};

}  // namespace app::scenario
