#include "app/lib/context.h"

#include "content/scenes.h"

namespace app {

namespace {
// Stand-ins until the local services land: they record every call and do nothing else.
class QuietAds : public services::Advertising {
    void doRewarded(int) override {}
    void doBanner(int) override {}
    void doRateUs() override {}
    void doMoreApps() override {}
    void doSelectionPlacement(int) override {}
};
class QuietAnalytics : public services::Analytics {
public:
    void levelStarted(const std::string& label, const std::string& id) override {
        events_.push_back("level_started_" + label + "_" + id);
    }
    const std::vector<std::string>& events() const override { return events_; }

private:
    std::vector<std::string> events_;
};
class QuietStore : public services::StoreLinks {
    void doOpen(const std::string&) override {}
};
}  // namespace

Context::~Context() {
    services::hub() = {};
    engine.setSettings(nullptr);
}

std::unique_ptr<Context> makeContext(const Options& o, bool /*windowed*/) {
    auto c = std::make_unique<Context>();
    c->engine.log().setEcho(o.verbose);
    auto dir = o.dataDir ? *o.dataDir : eng::defaultDataDir();
    c->settings = eng::Settings::open(dir / eng::kSettingsFile, c->engine.log());
    c->engine.setSettings(c->settings.get());
    if (o.seed) c->engine.random().seed(*o.seed);
    c->ads = std::make_unique<QuietAds>();
    c->analytics = std::make_unique<QuietAnalytics>();
    c->store = std::make_unique<QuietStore>();
    services::hub() = {c->ads.get(), c->analytics.get(), c->store.get()};
    content::sceneOptions().showFps = o.fps;
    content::registerScenes(c->engine);
    return c;
}

int printAnalytics(Context&) { return 0; }

}  // namespace app
