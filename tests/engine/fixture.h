#pragma once
// A bare engine with a throwaway settings store; each test registers the scene it needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/settings/settings.h"

namespace enginetest {

struct EngineFixture : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    EngineFixture() { e.setSettings(settings.get()); }
    ~EngineFixture() override { e.setSettings(nullptr); }

    /// Registers `name` with `build` and loads it now.
    template <class F>
    void scene(const std::string& name, F build) {
        e.registerScene(name, build);
        e.loadSceneNow(name);
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) e.tick(dt);
    }
};

/// Records every callback it receives as "name:callback".
struct Recorder : eng::Behaviour<Recorder> {
    static constexpr const char* kName = "Recorder";
    std::vector<std::string>* out = nullptr;
    std::string id;
    bool perFrame = true;
    void note(const char* what) {
        if (out) out->push_back(id + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        if (perFrame) note("fixedUpdate");
    }
    void update() override {
        if (perFrame) note("update");
    }
    void lateUpdate() override {
        if (perFrame) note("lateUpdate");
    }
    void onDestroy() override { note("onDestroy"); }
};

}  // namespace enginetest
