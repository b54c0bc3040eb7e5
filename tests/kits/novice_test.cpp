// The novice driver: the throttle held down whatever the line asks, the first turn of the wheel a
// quarter of a second after the line calls for it, and the same seed the same run.
#include "kits/vehicle/novice.h"

#include <cmath>
#include <vector>

#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

struct NoviceTest : KitsFixture {
    // A line that starts 3 m to the car's right and asks for 5 m/s: the autopilot would steer at
    // once and brake.
    kits::DrivingLine line() {
        kits::DrivingLine l;
        for (float z = 0; z <= 400; z += 8) {
            l.points.emplace_back(3, 0, z);
            l.maxSpeed.push_back(5);
        }
        return l;
    }
    // The sticks of `steps` physics steps on a fresh car.
    std::vector<kits::Sticks> drive(std::uint32_t seed, int steps) {
        e.loadSceneNow("Empty");
        floor();
        auto& v = car("Car", {0, 1, 0});
        seconds(0.5);
        kits::Novice n(seed);
        n.pilot().setLine(line());
        std::vector<kits::Sticks> out;
        for (int i = 0; i < steps; ++i) {
            out.push_back(n.step(v, 0.02f));
            e.input().overrideAxis("Horizontal", out.back().horizontal);
            e.input().overrideAxis("Vertical", out.back().vertical);
            e.tick(0.02);
        }
        return out;
    }
};

TEST_F(NoviceTest, FullThrottleAndTheWheelTurnedAQuarterSecondLate) {
    const std::vector<kits::Sticks> s = drive(7, 200);
    int first = -1;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        EXPECT_EQ(s[static_cast<std::size_t>(i)].vertical, 1.0f) << "step " << i;
        if (first < 0 && s[static_cast<std::size_t>(i)].horizontal != 0) first = i;
    }
    EXPECT_EQ(first, 13) << "the first step at or past 0.25 s";
    EXPECT_GT(s[13].horizontal, 0) << "toward the line, on the right";
}

// Each run in a world of its own, so that only the seed differs.
struct FreshWorld : NoviceTest {
    void TestBody() override {}
};

TEST(NoviceSeed, TheSameSeedDrivesTheSameRun) {
    auto steer = [](std::uint32_t seed) {
        FreshWorld w;
        std::vector<float> h;
        for (const auto& x : w.drive(seed, 150)) h.push_back(x.horizontal);
        return h;
    };
    const std::vector<float> a = steer(3), b = steer(3), c = steer(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace kittest
