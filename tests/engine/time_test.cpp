/*
 * Checks the engine's clock and its random source. The Timing constructor builds a scene with one
 * counting component, ticks once so that the component has started, then zeroes its count. From
 * there the tests set a scale, let time pass, and read either the counter or the engine's own
 * deltas.
 */
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

struct StepCounter : eng::Behaviour<StepCounter> {
    static constexpr const char* kName = "StepCounter";
    int steps = 0;
    float stepDelta = 0;
    void fixedUpdate() override {
        ++steps;
        stepDelta = engine().time().deltaTime;
    }
};

struct Timing : EngineFixture {
    StepCounter* c = nullptr;
    Timing() {
        scene("S", [&](eng::Engine& en) { c = &en.create("A").addComponent<StepCounter>(); });
        e.tick(1.0 / 60);  // start
        c->steps = 0;
    }
};

// Physics steps are 0.02 s of scaled time, whatever the frame rate.
TEST_F(Timing, FixedStepsFollowScaledTime) {
    struct Row {
        float scale;
        double seconds;
        int steps;
    };
    // The third row runs 20 s at scale 0.001, which is 0.02 s of scaled time and so a single step.
    const Row rows[] = {{1.0f, 1.0, 50}, {0.5f, 1.0, 25}, {0.001f, 20.0, 1}, {0.0f, 5.0, 0}};
    for (const Row& r : rows) {
        e.setTimeScale(r.scale);
        c->steps = 0;
        e.advance(r.seconds);
        EXPECT_NEAR(c->steps, r.steps, 1) << "scale " << r.scale;
    }
    EXPECT_FLOAT_EQ(c->stepDelta, 0.02f);
}

TEST_F(Timing, DeltasAreCappedAndScaled) {
    e.setTimeScale(0.5f);
    e.tick(1.0);  // a long hitch
    // The cap comes before the scale: 1 s is cut to 1/3 s, and half of that gives 1/6 s.
    EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(e.time().deltaTime, 1.0 / 6.0, 1e-6);
    e.setTimeScale(-3);
    EXPECT_EQ(e.timeScale(), 0.0f);
}

TEST_F(Timing, RandomRangeExcludesTheUpperBoundAndRepeatsWithASeed) {
    std::vector<int> a, b;
    e.random().seed(7);
    for (int i = 0; i < 200; ++i) a.push_back(e.random().range(0, 3));
    e.random().seed(7);
    for (int i = 0; i < 200; ++i) b.push_back(e.random().range(0, 3));
    EXPECT_EQ(a, b);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 2);
    EXPECT_EQ(*std::min_element(a.begin(), a.end()), 0);
    // Equal bounds give that bound back, although the upper one is otherwise excluded.
    EXPECT_EQ(e.random().range(5, 5), 5);
}

}  // namespace
