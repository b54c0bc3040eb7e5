// Driving the shipped levels in the real play scene: the chosen car answers the "Vertical" axis, and
// a simple line follower takes model 0 from the start of every level into its finish zone.
#include "content/levels.h"
#include "engine/physics/collider.h"
#include "game/keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct Drive : Play {
    eng::GameObject* car = nullptr;
    const content::LevelInfo* info = nullptr;

    void enter(int mode, int level) {
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, level);
        open();
        ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
        car = e.findWithTag("Player");
        ASSERT_NE(car, nullptr);
        const auto& list = mode == 0 ? ui().levels : mode == 1 ? ui().levels2 : ui().levels3;
        info = list[static_cast<std::size_t>(level)]->getComponent<content::LevelInfo>();
        ASSERT_NE(info, nullptr);
    }
    // How far along the driving line the car is, m.
    float progress() const {
        eng::Vec3 p = car->transform().position();
        float best = 1e9f, along = 0, s = 0;
        for (std::size_t i = 0; i < info->line.size(); ++i) {
            if (i) s += glm::distance(info->line[i - 1], info->line[i]);
            float d = glm::distance(p, info->line[i]);
            if (d < best) best = d, along = s;
        }
        return along;
    }
    // The car's footprint (1 m around its centre) overlaps the zone's box.
    bool touches(const eng::GameObject& zone) const {
        auto* box = zone.getComponent<eng::BoxCollider>();
        eng::Vec3 local = glm::inverse(zone.transform().rotation()) *
                          (car->transform().position() - zone.transform().position());
        return std::abs(local.x) <= box->size.x / 2 + 0.95f && std::abs(local.z) <= box->size.z / 2 + 2 &&
               std::abs(local.y) <= box->size.y / 2 + 1.5f;
    }
    bool inside(const eng::GameObject& zone) const {
        auto* box = zone.getComponent<eng::BoxCollider>();
        eng::Vec3 local = glm::inverse(zone.transform().rotation()) *
                          (car->transform().position() - zone.transform().position());
        return std::abs(local.x) <= box->size.x / 2 && std::abs(local.y) <= box->size.y / 2 + 1 &&
               std::abs(local.z) <= box->size.z / 2 + 1;
    }
};

TEST_F(Drive, HoldingVerticalDrivesTheChosenCarAlongTheTrack) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        enter(mode, 0);
        frames(30);  // settle on the wheels
        eng::Vec3 before = car->transform().position();
        e.input().overrideAxis("Vertical", 1.0f);
        e.advance(4.0);
        e.input().overrideAxis("Vertical", std::nullopt);
        EXPECT_GT(glm::distance(car->transform().position(), before), 25.0f);
        EXPECT_GT(progress(), 25.0f);
        EXPECT_GT(car->getComponent<kits::VehicleController>()->speed, 30.0f);
    }
}

// Pure pursuit along the driving line at a steady speed, until the finish zone's own contact starts
// the finish sequence; the reward follows.
TEST_F(Drive, EveryShippedLevelCanBeDrivenFromStartToFinish) {
    for (int mode : {0, 1, 2})
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            enter(mode, level);
            auto* v = car->getComponent<kits::VehicleController>();
            eng::GameObject* finish = car->engine().find("FinishZone");
            ASSERT_NE(finish, nullptr);
            const float cruise = mode == 0 ? 95.0f : 70.0f;
            bool done = false;
            std::size_t next = 0;
            for (int f = 0; f < 60 * 60 && !done; ++f) {
                eng::Vec3 p = car->transform().position();
                eng::Vec3 fwd = car->transform().forward();
                // Points within reach or already behind (passed in the air) are done.
                auto passed = [&](const eng::Vec3& q) {
                    eng::Vec3 d = q - p;
                    return glm::length(d) < 8 || d.x * fwd.x + d.z * fwd.z < 0;
                };
                while (next + 1 < info->line.size() && passed(info->line[next])) ++next;
                eng::Vec3 to = info->line[next] - p;
                float angle = std::atan2(
                    glm::dot(glm::cross(eng::Vec3(fwd.x, 0, fwd.z), eng::Vec3(to.x, 0, to.z)), eng::kUp),
                    glm::dot(eng::Vec3(fwd.x, 0, fwd.z), eng::Vec3(to.x, 0, to.z)));
                kits::DriveInput in;
                in.steer = eng::clampf(angle * eng::kRad2Deg / 20.0f, -1, 1);
                // Slow for the bends ahead: the speed that keeps the sideways pull under 0.6 g.
                float target = cruise;
                for (std::size_t k = next; k + 2 < info->line.size() && k < next + 6; ++k) {
                    eng::Vec3 a = info->line[k + 1] - info->line[k],
                              b = info->line[k + 2] - info->line[k + 1];
                    a.y = b.y = 0;
                    float turn =
                        std::acos(eng::clampf(glm::dot(glm::normalize(a), glm::normalize(b)), -1, 1));
                    if (turn > 0.01f)
                        target = std::min(target, std::sqrt(0.6f * 9.81f * glm::length(b) / turn) * 3.6f);
                }
                in.throttle = v->speed < target ? 1.0f : (v->speed > target + 10 ? -0.5f : 0.0f);
                v->drive(in);
                e.tick(1.0 / 60);
                // The finish contact hides the driving controls.
                done = !ui().carControlsPanel->activeSelf();
                for (auto* spikes : e.findAllWithTag("Sspikes"))
                    ASSERT_FALSE(touches(*spikes))
                        << spikes->path() << " car at "
                        << (glm::inverse(spikes->transform().rotation()) *
                            (car->transform().position() - spikes->transform().position()))
                               .x;
                ASSERT_GT(car->transform().position().y, info->start.position.y - 60)
                    << "fell off at " << progress();
            }
            ASSERT_TRUE(done) << "stopped at " << progress() << " of " << info->length;
            EXPECT_TRUE(inside(*finish) || touches(*finish));
            s().setInt(keys::cashin, 0);
            e.advance(4.0);
            EXPECT_EQ(s().getInt(keys::cashin), 500 + level);
            EXPECT_EQ(s().getInt(keys::level_number), level + 1);
        }
}

}  // namespace
