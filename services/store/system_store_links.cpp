/*
 * Checks an address, then starts a program to open it, or hands it to the page in an Emscripten
 * build. In doOpen a refused address stops first, a record-only run stops next with success, and
 * the rest go to the supplied spawner or to spawnDetached. Children started here stay listed until
 * reap() finds them finished, on a later start or at destruction.
 */
#include "services/store/system_store_links.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace services {

SystemStoreLinks::SystemStoreLinks(eng::Log& log, bool recordOnly, Spawner spawn)
    : log_(log), recordOnly_(recordOnly), spawn_(std::move(spawn)) {}

SystemStoreLinks::~SystemStoreLinks() { reap(); }

bool SystemStoreLinks::allowed(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(),
                          [](char s, char u) { return std::tolower(static_cast<unsigned char>(u)) == s; });
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Bytes are read as unsigned so that those above 0x7f, as in UTF-8 text, do not turn negative
    // and get refused.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;
    return true;
}

std::vector<std::string> SystemStoreLinks::command(const std::string& url) { return {"xdg-open", url}; }

bool SystemStoreLinks::doOpen(const std::string& url) {
    if (!allowed(url)) {
        log_.info("Store: refused to open '" + url + "': only http and https addresses are opened");
        return false;
    }
    if (recordOnly_) return true;
    bool started = spawn_ ? spawn_(command(url)) : spawnDetached(command(url));
    if (!started) log_.info("Store: could not open '" + url + "'");
    return started;
}

#ifdef __EMSCRIPTEN__
// In the browser the page opens the address in a new tab; there is no child to wait for.
bool SystemStoreLinks::spawnDetached(const std::vector<std::string>& args) {
    EM_ASM({ Module.skyOpenLink(UTF8ToString($0)); }, args.back().c_str());
    return true;
}

void SystemStoreLinks::reap() {}
#else
bool SystemStoreLinks::spawnDetached(const std::vector<std::string>& args) {
    reap();
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself. Zero means the child was started, not that a
    // page opened.
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log_.info(std::string("Store: ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// The browser opener exits at once; collect it so no zombie stays behind. Never blocks.
void SystemStoreLinks::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // waitpid gives 0 while the child still runs, which keeps it listed; its pid once
        // collected, or -1 on failure, removes it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

#endif

}  // namespace services
