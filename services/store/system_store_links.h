#pragma once
// Opens store pages in the desktop's browser: a child process `xdg-open <url>` started with an
// argument vector (never a shell, so an address cannot run commands), and only for http(s) addresses.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "services/hub.h"

namespace services {

class SystemStoreLinks : public StoreLinks {
public:
    /// Starts the program argv[0] with these arguments; false when it could not be started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    /// `recordOnly`: keep the list of opened addresses and start nothing (headless runs).
    /// An empty `spawn` uses posix_spawnp.
    SystemStoreLinks(eng::Log& log, bool recordOnly = false, Spawner spawn = {});
    ~SystemStoreLinks() override;

    /// http:// or https:// (any case) followed by a host, and no spaces or control characters.
    static bool allowed(std::string_view url);
    /// The argument vector that opens `url`.
    static std::vector<std::string> command(const std::string& url);

protected:
    bool doOpen(const std::string& url) override;

private:
    bool spawnDetached(const std::vector<std::string>& args);
    void reap();

    eng::Log& log_;
    bool recordOnly_;
    Spawner spawn_;
    std::vector<int> children_;  ///< started browsers not yet reaped
};

}  // namespace services
