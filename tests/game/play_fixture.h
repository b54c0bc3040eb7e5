#pragma once
// The real "PlayMenu" scene on a throwaway settings store, with recording service fakes. `tune`
// runs after the scene is built and before it wakes, as the scene designer's values would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/bikes/bike_switch.h"
#include "game/keys.h"
#include "game/play/play_flags.h"
#include "game/play/zire_play_ui.h"
#include "services/hub.h"
#include "tests/game/fake_services.h"

namespace playtest {

using gametest::FakeAds;
using gametest::FakeAnalytics;

struct Play : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    FakeAnalytics analytics;
    FakeAds ads;
    std::function<void(ZirePlayUI&)> tune;
    int menuLoads = 0;

    Play() {
        e.setSettings(settings.get());
        PlayFlags::isnextClick = PlayFlags::tfunction = PlayFlags::doublecoinbool = false;
        services::hub() = {&ads, &analytics, nullptr};
        e.registerScene(content::kPlayScene, [this](eng::Engine& en) {
            content::buildPlayScene(en);
            if (tune) tune(*en.findComponent<ZirePlayUI>(true));
        });
        e.registerScene(content::kMenuScene, [this](eng::Engine& en) {
            ++menuLoads;
            en.create("Menu");
        });
    }
    ~Play() override {
        services::hub() = {};
        e.setSettings(nullptr);
    }

    eng::Settings& s() { return *settings; }
    /// Loads "PlayMenu" and runs its first frame (the controller's start).
    void open() {
        e.loadSceneNow(content::kPlayScene);
        e.tick(1.0 / 60);
    }
    /// Opens level `level` of `mode` and chooses the garage's car (and sits through the drop-off
    /// of a first level); the car in play, or null.
    eng::GameObject* driveLevel(int mode, int level) {
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, level);
        open();
        if (!click("PlayCanvas/CarSelectionPanel/Select")) return nullptr;
        dropOff();
        return e.findWithTag("Player");
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e.tick(dt);
    }
    ZirePlayUI& ui() { return *ZirePlayUI::inst; }
    /// On a mode's first level: plays on through the helicopter drop-off until the controls are
    /// handed back (at most 10 s).
    void dropOff() {
        eng::GameObject& body = obj("Helicopter/Flyer/Body");
        for (int i = 0; i < 600 && ui().helicopter->activeSelf() && body.activeSelf(); ++i) e.tick(1.0 / 60);
    }
    eng::GameObject& obj(const std::string& path) {
        for (const auto& o : e.objects())
            if (o->path() == path) return *o;
        throw std::runtime_error("no object " + path);
    }
    bool click(const std::string& path) { return obj(path).getComponent<eng::Button>()->click(); }
    /// Index of the only shown model of `list`, -1 for none, -2 for several.
    static int shown(const ZirePlayUI::ObjList& list) {
        int at = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->activeSelf()) at = at == -1 ? static_cast<int>(i) : -2;
        return at;
    }
    bool logged(const std::string& line) {
        for (const auto& l : e.log().lines())
            if (l == line) return true;
        return false;
    }
};

}  // namespace playtest
