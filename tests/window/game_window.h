#pragma once
// The real game (context, scenes, settings in a folder of its own) in a real window without vsync
// or sound, for the tests that drive whole screens.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/lib/context.h"
#include "engine/platform/front_end.h"

namespace skytest {

struct GameWindow {
    std::filesystem::path dir;
    std::unique_ptr<app::Context> ctx;
    std::unique_ptr<eng::platform::FrontEnd> front;

    explicit GameWindow(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {}
    ~GameWindow() { close(); }
    /// A fresh data folder, `options` as on the command line; false (with the reason) without a display.
    bool open(app::Options o, std::string* error) {
        close();
        o.dataDir = dir;
        ctx = app::makeContext(o, false);
        eng::platform::FrontEnd::Config cfg;
        cfg.window.vsync = false;
        cfg.audio = false;
        front = eng::platform::FrontEnd::open(ctx->engine, cfg, error);
        return front != nullptr;
    }
    void close() {
        front.reset();
        ctx.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace skytest
