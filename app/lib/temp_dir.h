#pragma once
// A folder of its own for one headless run (a scenario, an autoplay), removed when the run ends, so
// such a run never reads or writes the player's own settings.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace app {

class TempDir {
public:
    TempDir() {
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "skyway-scenario-XXXXXX").string();
        if (ec) tmpl = "/tmp/skyway-scenario-XXXXXX";
        if (char* made = mkdtemp(tmpl.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace app
