#pragma once
// Everything one run of the game owns: the engine, the stored settings, the physics world, the
// local outside services, the registered scenes.
#include <memory>

#include "app/lib/options.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "services/hub.h"

namespace app {

struct Context {
    eng::Engine engine;
    std::unique_ptr<eng::Settings> settings;
    std::unique_ptr<services::Advertising> ads;
    std::unique_ptr<services::Analytics> analytics;
    std::unique_ptr<services::StoreLinks> store;
    ~Context();
};

/// Opens the settings (a damaged store is set aside), installs physics and services, registers the
/// scenes. `windowed` picks the services that show themselves on screen.
std::unique_ptr<Context> makeContext(const Options& o, bool windowed);

int runHeadless(Context& c, const Options& o);
int runWindowed(Context& c, const Options& o);
int printAnalytics(Context& c);
/// `--autoplay`: makes its own context on a fresh data folder unless --data-dir names one.
int runAutoplay(const Options& o);
/// `--replay`: reads the run (from a file, or the store in --data-dir) and plays it on a fresh one.
int runReplay(const Options& o);

}  // namespace app
