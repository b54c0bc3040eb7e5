/*
 * Assembles the Context a run of the game plays on and takes it apart again. The settings store is
 * opened first because the engine, the advertising addresses and the analytics all work from it;
 * the store links come next, since advertising is built on them. The finished services are then
 * published through the global hub as plain pointers that the Context still owns. Scenes are
 * registered last, once settings, services and any imported ghost are in place.
 */
#include "app/lib/context.h"

#include <cstdio>

#include "content/run_files.h"
#include "content/scenes.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/keys.h"
#include "services/advertising/local_advertising.h"
#include "services/analytics/local_analytics.h"
#include "services/store/store_addresses.h"
#include "services/store/system_store_links.h"

namespace app {

// Members are destroyed only after this body, in reverse order of declaration, so the settings go
// before the engine. Clearing the hub and the engine's pointer here keeps either from pointing at
// something already freed.
Context::~Context() {
    services::hub() = {};
    engine.setSettings(nullptr);
}

std::unique_ptr<Context> makeContext(const Options& o, bool windowed) {
    auto c = std::make_unique<Context>();
    c->engine.log().setEcho(o.verbose);
    auto dir = o.dataDir ? *o.dataDir : eng::defaultDataDir();
    c->settings = eng::Settings::open(dir / eng::kSettingsFile, c->engine.log());
    c->engine.setSettings(c->settings.get());
    if (o.seed) c->engine.random().seed(*o.seed);

    // Headless runs never start a browser; they only keep the list of addresses asked for.
    c->store = std::make_unique<services::SystemStoreLinks>(c->engine.log(), !windowed);
    // The two address callbacks capture this plain pointer and read their key when called, so an
    // address stored later still takes effect. It stays valid for them because settings is
    // declared before ads and is therefore destroyed after it.
    eng::Settings* settings = c->settings.get();
    services::LocalAdvertising::Config ads;
    ads.headless = !windowed;
    ads.rateUsAddress = [settings] {
        return services::addresses::orDefault(settings->getString(keys::rateUsUrl),
                                              services::addresses::kRateUs);
    };
    ads.moreAppsAddress = [settings] {
        return services::addresses::orDefault(settings->getString(keys::moreAppsUrl),
                                              services::addresses::kMoreApps);
    };
    c->ads = std::make_unique<services::LocalAdvertising>(*c->store, c->engine.log(), std::move(ads));
    c->ads->onRewardedComplete = hooks::rewardedCallBack(c->engine);
    c->analytics = std::make_unique<services::LocalAnalytics>(c->settings->db(), c->engine.log());
    services::hub() = {c->ads.get(), c->analytics.get(), c->store.get()};

    content::sceneOptions().showFps = o.fps;
    // A refused file is said here and on the menu; the game plays on with its own ghosts.
    if (!o.ghost.empty()) {
        if (std::string why = content::importGhostFile(o.ghost); !why.empty())
            std::fprintf(stderr, "skyway: ghost refused: %s\n", why.c_str());
        else if (const auto& run = content::importedGhost())
            c->engine.log().info("ghost " + o.ghost + ": mode " + std::to_string(run->mode) + " level " +
                                 std::to_string(run->level + 1) + " (" + content::runFileName(*run) + ")");
    }
    content::registerScenes(c->engine);
    return c;
}

int printAnalytics(Context& c) {
    auto* local = dynamic_cast<services::LocalAnalytics*>(c.analytics.get());
    if (!local) return 1;
    // std::map keeps the names sorted (bytewise).
    for (auto& [name, count] : local->counts()) std::printf("%ld %s\n", count, name.c_str());
    return 0;
}

}  // namespace app
