// Scenery stands clear of the chase camera: on every shipped level, driven by the autopilot, no
// building, crane, rock or other prop lies across the camera's line to the car for longer than a
// moving prop takes to pass. A prop on the camera's path blinds the player for seconds (the camera
// looks at the inside of a building while the car drives on out of sight).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/levels.h"
#include "content/play_autopilot.h"
#include "content/play_run_clock.h"
#include "engine/graphics/graphics.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "play_fixture.h"
#include "sight_line.h"

namespace {

struct CameraSight : playtest::Play {};

TEST_F(CameraSight, NoPropHidesTheCarFromTheChaseCamera) {
    constexpr double kDt = 1.0 / 30;
    constexpr int kLongest = 15;  // frames in a row: half a second
    eng::Log log;
    for (const auto& l : content::loadLevels(content::levelsDir(), log)) {
        SCOPED_TRACE(l.file.filename().string());
        s().setInt(keys::mode, l.mode);
        s().setInt(keys::level_number, l.index);
        s().setInt(keys::MNum, 0);
        e.loadSceneNow(content::kPlayScene);
        e.tick(kDt);
        ZirePlayUI* ui = ZirePlayUI::inst.get();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->Selectbtn->getComponent<eng::Button>()->click());
        auto* clock = e.findComponent<content::RunClock>();
        ASSERT_NE(clock, nullptr);
        // Scenery props; an arch is a gate the road runs through, not a box.
        std::vector<eng::GameObject*> props;
        for (const auto& o : e.objects())
            if (o->activeInHierarchy() && o->parent() && o->parent()->name() == "Props" &&
                o->name() != "arch")
                props.push_back(o.get());
        content::PlayAutopilot::engaged = true;
        int run = 0, longest = 0;
        std::string culprit;
        for (int f = 0; f < 200 / kDt && !clock->finished; ++f) {
            e.tick(kDt);
            auto* cam = eng::Camera::main(e);
            if (!cam) continue;
            eng::Vec3 from = cam->transform().position();
            eng::Vec3 to = ui->currentCar().transform().position() + eng::Vec3(0, 1, 0);
            eng::GameObject* hit = nullptr;
            for (auto* p : props) {
                if (sighttest::blocks(*p, from, to)) {
                    hit = p;
                    break;
                }
            }
            run = hit ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                eng::Vec3 at = hit->transform().position();
                culprit = hit->name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.z);
            }
        }
        content::PlayAutopilot::engaged = false;
        EXPECT_TRUE(clock->finished);
        EXPECT_LE(longest, kLongest) << culprit;
    }
}

}  // namespace
