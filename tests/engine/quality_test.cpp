#include "engine/graphics/quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using eng::AutoQuality;
using eng::kQualityStepCount;

constexpr double kVsync = 1.0 / 60;  // a screen that shows at most 60 frames a second

// A made-up device: the frame time at each step (s), shown no faster than the screen's 60 Hz.
struct Drive {
    int changes = 0;
    int step = 0;
    double slowSeconds = 0;  ///< after `settle`, seconds of frames slower than 55 fps
};
Drive drive(AutoQuality& q, double seconds, const std::function<double(int step, double t)>& cost,
            double settle = 5) {
    Drive r;
    for (double t = 0; t < seconds;) {
        double dt = std::max(cost(q.step(), t), kVsync);
        if (t > settle && dt > 1.0 / 55) r.slowSeconds += dt;
        if (q.frame(dt)) ++r.changes;
        t += dt;
    }
    r.step = q.step();
    return r;
}

// Each row a device that holds one frame time per step for two minutes.
TEST(AutoQuality, SettlesOnTheBestStepThatHolds55FpsAndSeldomTriesAbove) {
    struct Row {
        const char* what;
        std::vector<double> ms;  ///< frame time per step, best first
        int settles;             ///< the step it ends on
        int maxChanges;          ///< over the two minutes
    };
    const Row rows[] = {
        // Room at every step: the full picture, never a change.
        {"fast", {9, 7, 6, 5}, 0, 0},
        // Between 55 and 58 fps: neither down nor up.
        {"hovering at 56.5 fps", {17.7, 12, 10, 8}, 0, 0},
        // The browser at 2400x1080 on a software rasteriser: 29 fps at the top, 48 at the next.
        // Two steps down at once, then the step above is tried after 8, 16, 32, 64 s.
        {"phone-sized browser", {34.8, 21, 15, 12}, 2, 10},
        // Nothing holds 55: down to the bottom and staying there.
        {"too slow for any", {120, 80, 60, 40}, kQualityStepCount - 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AutoQuality q;
        Drive r = drive(q, 120, [&](int s, double) { return row.ms[static_cast<std::size_t>(s)] / 1000; });
        EXPECT_EQ(r.step, row.settles);
        EXPECT_LE(r.changes, row.maxChanges);
        // The tries of a better step cost a second each, seldom: under 5 % of the time below 55.
        if (row.settles < kQualityStepCount - 1) {
            EXPECT_LT(r.slowSeconds, 0.05 * 115);
        }
    }
}

// The menu is light, the level heavy: down while driving, back up once the scene gets lighter.
TEST(AutoQuality, StepsBackUpWhenThereIsRoomAgain) {
    AutoQuality q;
    auto heavy = [](int s, double) {
        return std::vector<double>{30, 19.5, 15, 12}[static_cast<std::size_t>(s)] / 1000;
    };
    auto light = [](int, double) { return 0.008; };
    EXPECT_GT(drive(q, 20, heavy).step, 0);
    // Every step was left or tried at most a few times: the waits are long, and all are over
    // within two minutes of light frames.
    Drive back = drive(q, 120, light, 200);
    EXPECT_EQ(back.step, 0);
    EXPECT_LE(back.changes, kQualityStepCount - 1);
}

// A stall (a scene load, a tab in the background) is not the frame rate.
TEST(AutoQuality, StallsAndBadFrameTimesChangeNothing) {
    AutoQuality q;
    Drive r = drive(q, 60, [](int, double t) {
        double into = t - static_cast<int>(t / 10) * 10.0;
        return into < 0.02 ? 0.2 : kVsync;  // 0.2 s every 10 s
    });
    EXPECT_EQ(r.step, 0);
    EXPECT_EQ(r.changes, 0);
    for (double dt : {0.0, -1.0, 5.0, 1e9}) EXPECT_FALSE(q.frame(dt));
    EXPECT_EQ(q.step(), 0);
    // Leaving the step chosen while the rest of the run was slow: reset starts afresh from it.
    q.reset(2);
    EXPECT_EQ(q.step(), 2);
    q.reset(99);
    EXPECT_EQ(q.step(), kQualityStepCount - 1);
}

TEST(QualityChoice, StoredValuesAndTheirOrder) {
    using eng::QualityChoice;
    // Bad stored values (a negative number, one past the ladder) read as automatic.
    for (int bad : {-1, 0, kQualityStepCount + 1, 1000}) {
        EXPECT_EQ(QualityChoice::fixedStep(bad), -1) << bad;
        EXPECT_EQ(QualityChoice::label(bad), "AUTO");
    }
    EXPECT_EQ(QualityChoice::fixedStep(1), 0);
    EXPECT_EQ(QualityChoice::label(1), "HIGH");
    // Tapping goes AUTO, HIGH, ..., LOWEST, AUTO.
    std::vector<std::string> seen;
    int v = 0;
    for (int i = 0; i <= kQualityStepCount; ++i, v = QualityChoice::next(v))
        seen.push_back(QualityChoice::label(v));
    EXPECT_EQ(seen, (std::vector<std::string>{"AUTO", "HIGH", "MEDIUM", "LOW", "LOWEST"}));
    EXPECT_EQ(QualityChoice::next(kQualityStepCount), QualityChoice::kAuto);
    EXPECT_EQ(QualityChoice::next(-7), 1);
    // The best step is the picture as it always was; the ladder only ever takes away.
    EXPECT_EQ(eng::kQualitySteps[0].renderScale, 1.0f);
    EXPECT_TRUE(eng::kQualitySteps[0].shadows);
    EXPECT_FALSE(eng::kQualitySteps[0].smoothing);
    for (std::size_t i = 1; i < eng::kQualitySteps.size(); ++i) {
        EXPECT_LT(eng::kQualitySteps[i].renderScale, eng::kQualitySteps[i - 1].renderScale);
        EXPECT_GE(eng::kQualitySteps[i].renderScale, 0.5f);
    }
}

}  // namespace
