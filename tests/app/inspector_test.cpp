// The inspector draws a whole frame of a scene with every kind of field without upsetting ImGui's
// ID and window stacks (ImGui asserts at the end of a frame otherwise).
#if SKY_WINDOWED
#include "app/lib/inspector.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/settings/settings.h"
#include "probe_scene.h"

namespace {

TEST(Inspector, DrawsTheSelectedObjectsFieldsInOneFrame) {
    eng::Engine e;
    auto settings = eng::Settings::open(":memory:", e.log());
    e.setSettings(settings.get());
    e.registerScene("ScenarioTest", apptest::buildProbeScene);
    e.loadSceneNow("ScenarioTest");
    e.tick(1.0 / 60);

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60;
    io.IniFilename = nullptr;  // no imgui.ini left in the working folder
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    bool open = true;
    for (const char* path : {"Probe", "Canvas/Name", "Canvas/Panel/Open"}) {
        app::inspectorSelect(e.find(path));
        // A new window is measured in its first frame and drawn from the second.
        for (int frame = 0; frame < 2; ++frame) {
            ImGui::NewFrame();
            app::drawInspector(e, &open);
            ImGui::Render();
        }
        EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0) << path;
    }
    // Leaving the scene leaves no dangling selection behind.
    e.loadSceneNow("ScenarioTest");
    ImGui::NewFrame();
    app::drawInspector(e, &open);
    ImGui::Render();
    app::inspectorSelect(nullptr);
    ImGui::DestroyContext();
    EXPECT_TRUE(open);
    e.setSettings(nullptr);
}

}  // namespace
#endif
