#pragma once
// The real "User" scene on an engine with a settings file that survives a restart of the "process"
// (a new engine on the same file), recording analytics and store fakes, and an empty "PlayMenu".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/menu/avatar.h"
#include "game/menu/zire_hci.h"
#include "game/play/play_flags.h"
#include "services/hub.h"
#include "tests/game/fake_services.h"

namespace menutest {

using gametest::FakeAnalytics;
using gametest::FakeStore;

struct Menu : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> e;
    std::unique_ptr<eng::Settings> settings;
    FakeAnalytics analytics;
    FakeStore store;
    int playLoads = 0;

    Menu() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("skyway_menu_" + std::to_string(getpid()) + "_" +
                                                        info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        PlayFlags::isnextClick = false;
        services::hub() = {nullptr, &analytics, &store};
        boot();
    }
    ~Menu() override {
        shutdown();
        services::hub() = {};
        PlayFlags::isnextClick = false;
        std::filesystem::remove_all(dir);
    }

    /// A fresh engine on the stored settings; the menu scene is built but not yet started.
    void boot() {
        e = std::make_unique<eng::Engine>();
        settings = eng::Settings::open(dir / eng::kSettingsFile, e->log());
        e->setSettings(settings.get());
        e->registerScene(content::kMenuScene, content::buildUserScene);
        e->registerScene(content::kPlayScene, [this](eng::Engine& en) {
            ++playLoads;
            en.create("PlayUI");
        });
    }
    // The store logs into the engine's log while it closes, so it goes first.
    void shutdown() {
        if (e) e->setSettings(nullptr);
        settings.reset();
        e.reset();
    }
    /// Closes the game and starts it again on the same data.
    void restart() {
        shutdown();
        boot();
        open();
    }
    /// Loads the menu and runs its first frame (start).
    void open() {
        e->loadSceneNow(content::kMenuScene);
        e->tick(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->tick(1.0 / 60);
    }

    ZireHCI& hci() { return *ZireHCI::inst; }
    avatar& av() { return *e->findComponent<avatar>(); }
    eng::Settings& s() { return *settings; }
    eng::GameObject& obj(const std::string& path) {
        eng::GameObject* g = e->find(path);
        for (const auto& o : e->objects())  // a hidden root is found by its path only
            if (!g && o->path() == path) g = o.get();
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    /// Clicks the button at `path`; false when it is hidden or not interactable.
    bool click(const std::string& path) { return obj(path).getComponent<eng::Button>()->click(); }
    bool logged(const std::string& line) const {
        for (const auto& l : e->log().lines())
            if (l == line) return true;
        return false;
    }
    /// How many level buttons of this list are open, checking that they are the first ones and
    /// that exactly their locks are hidden.
    static int openCount(const std::vector<eng::Ref<eng::Button>>& buttons,
                         const std::vector<eng::Ref<eng::GameObject>>& locks) {
        int n = 0;
        while (n < static_cast<int>(buttons.size()) && buttons[static_cast<std::size_t>(n)]->interactable)
            ++n;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            bool open = static_cast<int>(i) < n;
            EXPECT_EQ(buttons[i]->interactable, open) << "button " << i;
            EXPECT_EQ(locks[i]->activeSelf(), !open) << "lock " << i;
        }
        return n;
    }
};

}  // namespace menutest
