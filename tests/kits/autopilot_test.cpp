// The autopilot on a flat floor: it keeps the car on a winding line, slows before a tight bend,
// and takes a jump's lip at the speed the line asks for.
#include "kits/vehicle/autopilot.h"

#include <cmath>

#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// A line that runs 80 m straight, turns right through 90 degrees on a radius of `radius`, then runs
// 80 m straight on; a point every 4 m.
std::vector<eng::Vec3> bend(float radius) {
    std::vector<eng::Vec3> p;
    for (float z = 0; z <= 80; z += 4) p.emplace_back(0, 0, z);
    for (int i = 1; i <= 18; ++i) {
        float a = static_cast<float>(i) * 5 * eng::kDeg2Rad;
        p.emplace_back(radius * (1 - std::cos(a)), 0, 80 + radius * std::sin(a));
    }
    for (float x = 4; x <= 80; x += 4) p.emplace_back(radius + x, 0, 80 + radius);
    return p;
}

struct AutopilotTest : KitsFixture {
    // Drives `v` with the pilot through the player's axes until `frames` are up; returns the largest
    // distance from the line seen and the slowest speed in the bend.
    struct Drive {
        float worstOff = 0, slowestInBend = 1e9f, fastestOnStraight = 0;
    };
    Drive drive(kits::VehicleController& v, kits::Autopilot& pilot, float radius, int frames) {
        Drive d;
        const auto& line = pilot.line().points;
        for (int f = 0; f < frames; ++f) {
            kits::Sticks s = pilot.step(v);
            e.input().overrideAxis("Horizontal", s.horizontal);
            e.input().overrideAxis("Vertical", s.vertical);
            e.tick(0.02);
            eng::Vec3 p = v.transform().position();
            float off = 1e9f;
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                eng::Vec3 a = line[i], ab = line[i + 1] - a;
                float t = std::clamp(glm::dot(eng::Vec3(p.x, 0, p.z) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                off = std::min(off, glm::distance(eng::Vec3(p.x, 0, p.z), a + ab * t));
            }
            if (p.x < radius + 60) d.worstOff = std::max(d.worstOff, off);
            if (p.z > 80 && p.x < radius) d.slowestInBend = std::min(d.slowestInBend, v.speed);
            if (p.z < 70) d.fastestOnStraight = std::max(d.fastestOnStraight, v.speed);
        }
        return d;
    }
};

TEST_F(AutopilotTest, FollowsTheLineAndSlowsForTightBends) {
    struct Row {
        float radius;
        float maxOff;  // m from the line it may stray
    } rows[] = {{60, 0.6f}, {20, 0.8f}};
    float bendSpeed[2] = {};
    for (int r = 0; r < 2; ++r) {
        e.loadSceneNow("Empty");
        floor();
        auto& v = car("Car", {0, 1, 0});
        kits::Autopilot pilot;
        pilot.setLine({bend(rows[r].radius), {}});
        seconds(0.5);
        Drive d = drive(v, pilot, rows[r].radius, 50 * 14);
        EXPECT_LT(d.worstOff, rows[r].maxOff) << "radius " << rows[r].radius;
        EXPECT_GT(d.fastestOnStraight, 60.0f);
        EXPECT_GT(v.transform().position().x, rows[r].radius + 40) << "it went on past the bend";
        bendSpeed[r] = d.slowestInBend;
    }
    // The bend of 20 m is taken slower than the bend of 60 m, and slow enough to hold it.
    EXPECT_LT(bendSpeed[1], bendSpeed[0] - 15);
    EXPECT_LT(bendSpeed[1], std::sqrt(0.7f * 9.81f * 20) * 3.6f);
}

TEST_F(AutopilotTest, HoldsTheLipSpeedTheLineAsksFor) {
    floor();
    auto& v = car("Car", {0, 1, 0});
    kits::Autopilot pilot;
    std::vector<eng::Vec3> p;
    std::vector<float> cap;
    for (float z = 0; z <= 400; z += 8) {
        p.emplace_back(0, 0, z);
        cap.push_back(z == 200 ? 15.0f : 0.0f);  // 54 km/h at 200 m
    }
    pilot.setLine({p, cap});
    seconds(0.5);
    float atLip = 0, before = 0;
    for (int f = 0; f < 50 * 20 && v.transform().position().z < 250; ++f) {
        kits::Sticks s = pilot.step(v);
        e.input().overrideAxis("Horizontal", s.horizontal);
        e.input().overrideAxis("Vertical", s.vertical);
        e.tick(0.02);
        float z = v.transform().position().z;
        if (z < 120) before = std::max(before, v.speed);
        if (z > 198 && z < 202) atLip = v.speed;
    }
    EXPECT_GT(before, 70.0f) << "it runs faster where the line allows";
    EXPECT_NEAR(atLip, 54.0f, 6.0f);
}

}  // namespace
}  // namespace kittest
