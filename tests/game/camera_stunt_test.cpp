// The play camera never looks out from inside a car: not the player's own, not a stunt double that
// flies where the car is, not the ghost that drives the same line. Every shipped level driven by the
// autopilot in each view (chase, hood, side), with frames drawn (the chase camera's sight line is
// kept only then).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/levels.h"
#include "content/play_autopilot.h"
#include "content/play_run_clock.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/model.h"
#include "game/keys.h"
#include "kits/vehicle/follow_camera.h"
#include "play_fixture.h"

namespace {

// Whether `p` lies inside what `r` draws: its model's bounds, else its unit mesh's box.
bool inside(const eng::Vec3& p, const eng::MeshRenderer& r, eng::Log& log) {
    eng::Vec3 lo(-0.5f), hi(0.5f);
    if (!r.model.empty())
        if (const eng::Model* m = eng::AssetCache::shared().model(r.model, log))
            lo = m->boundsMin, hi = m->boundsMax;
    eng::Vec3 local(glm::inverse(r.transform().localToWorld()) * eng::Vec4(p, 1));
    return glm::all(glm::greaterThan(local, lo)) && glm::all(glm::lessThan(local, hi));
}

struct CameraStunt : playtest::Play {};

TEST_F(CameraStunt, TheEyeIsNeverInsideACar) {
    constexpr double kDt = 1.0 / 30;
    e.drawHook = [] {};
    eng::Log log;
    for (const auto& l : content::loadLevels(content::levelsDir(), log)) {
        for (int view = 0; view < 3; ++view) {
            SCOPED_TRACE(l.file.filename().string() + " view " + std::to_string(view));
            ASSERT_NE(driveLevel(l.mode, l.index), nullptr);
            auto* clock = e.findComponent<content::RunClock>();
            auto* follow = e.findComponent<kits::FollowCamera>();
            ASSERT_NE(follow, nullptr);
            follow->viewIndex = view;
            // What every copy of a car body draws: the car's own, the doubles', the ghost's.
            std::vector<std::pair<eng::MeshRenderer*, const eng::GameObject*>> parts;
            std::size_t seen = 0;
            content::PlayAutopilot::engaged = true;
            int inFrames = 0;
            std::map<std::string, int> per;
            std::map<std::string, std::string> firsts;
            for (int f = 0; f < 200 / kDt && !clock->finished; ++f) {
                e.tick(kDt);
                if (e.objects().size() != seen) {  // a double is dressed when its stunt first plays
                    seen = e.objects().size();
                    parts.clear();
                    for (const auto& o : e.objects())
                        if (o->name() == "Body" && o->parent() && o->parent()->name() != "Flyer")
                            for (auto* r : o->getComponentsInChildren<eng::MeshRenderer>(true))
                                parts.emplace_back(r, o.get());
                }
                auto* cam = eng::Camera::main(e);
                if (!cam) continue;
                // The nearest of what is drawn lies on the near plane: inside a body, it shows its inside.
                const eng::Transform& ct = cam->transform();
                const eng::Vec3 eye = ct.position() + ct.forward() * cam->nearClip;
                for (auto [r, body] : parts) {
                    if (!r->isActiveAndEnabled() || !inside(eye, *r, log)) continue;
                    const std::string whose = body->path();
                    if (!per[whose]++) firsts[whose] = std::to_string(f * kDt) + " s in";
                    ++inFrames;
                    break;
                }
            }
            content::PlayAutopilot::engaged = false;
            std::string all;
            for (auto& [whose, n] : per)
                all += whose + ": " + std::to_string(n) + " frames from " + firsts[whose] + "; ";
            EXPECT_EQ(inFrames, 0) << all;
        }
    }
}

}  // namespace
