// skyway: the game. Windowed by default; --headless runs on the virtual clock.
#include <cstdio>
#include <variant>

#include "app/lib/context.h"
#include "app/lib/scenario/scenario.h"

int main(int argc, char** argv) {
    auto parsed = app::parseOptions(argc, argv);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "skyway: %s\n", err->c_str());
        return 2;
    }
    auto& o = std::get<app::Options>(parsed);
    if (o.help) {
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    }
    // A scenario plays in its own data folder unless --data-dir names one: never the player's.
    if (!o.scenario.empty()) return app::runScenario(o);
    if (o.replay) return app::runReplay(o);
    if (o.autoplay) return app::runAutoplay(o);
    auto ctx = app::makeContext(o, !o.headless);
    if (o.analytics) return app::printAnalytics(*ctx);
    if (o.headless) return app::runHeadless(*ctx, o);
    return app::runWindowed(*ctx, o);
}
