/*
 * Checks coroutine routines and named delayed calls: when they run, which clock they follow and
 * what ends them. The fixture loads one scene holding a Waiter on Holder and a separate Target.
 * Tests start routines from outside a frame, then move time with tick(), frames() or advance() and
 * read the Waiter's events and resume times. Because routines belong to Holder, hiding Target does
 * not stop them, while hiding Holder does.
 */
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// The final line of the routine would clear after again. It stays true only if hiding the object
// ends the routine at its next wait.
struct SelfHider : eng::Behaviour<SelfHider> {
    static constexpr const char* kName = "SelfHider";
    bool after = false;
    eng::Routine closethis() {
        co_await eng::WaitRealSeconds{0.5};
        gameObject().setActive(false);
        after = true;  // the step that hid it still finishes
        co_await eng::NextFrame{};
        after = false;
    }
};

struct Waiter : eng::Behaviour<Waiter> {
    static constexpr const char* kName = "Waiter";
    std::vector<std::string> events;
    // Minus one means not resumed yet; real time in the engine does not go below zero, so the two
    // cannot be confused.
    double resumedAtReal = -1, resumedAtScaled = -1;
    // The reference to target is kept across the wait, so the object must outlive the routine.
    // Calling this function runs nothing by itself; the body begins in startRoutine.
    eng::Routine hideThenWait(eng::GameObject& target, double seconds, bool real) {
        target.setActive(false);
        events.push_back("hidden");
        if (real)
            co_await eng::WaitRealSeconds{seconds};
        else
            co_await eng::WaitSeconds{seconds};
        resumedAtReal = engine().time().unscaledTime;
        resumedAtScaled = engine().time().time;
        events.push_back("resumed");
    }
    eng::Routine chain() {
        co_await eng::NextFrame{};
        events.push_back("frame");
        // Not awaited: child runs up to its first wait inside this call, then chain carries on
        // without waiting for it to finish.
        startRoutine(child());
        events.push_back("child started");
    }
    eng::Routine child() {
        events.push_back("child runs at once");
        co_await eng::NextFrame{};
        events.push_back("child next frame");
    }
};

struct Routines : EngineFixture {
    Waiter* w = nullptr;
    eng::GameObject *holder = nullptr, *target = nullptr;
    Routines() {
        scene("S", [&](eng::Engine& en) {
            holder = &en.create("Holder");
            w = &holder->addComponent<Waiter>();
            target = &en.create("Target");
        });
    }
};

TEST_F(Routines, RunsAtOnceUpToTheFirstWait) {
    w->startRoutine(w->hideThenWait(*target, 1.0, false));
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(w->events, (std::vector<std::string>{"hidden"}));
}

// Scaled waits stretch with the time scale; real waits do not.
TEST_F(Routines, ScaledAndRealWaitsUnderTimeScale) {
    struct Row {
        float scale;
        bool real;
        double wait;
        // For scaled waits this is wait divided by scale, so 2.0 at scale 0.5 takes 4.0; for real
        // waits it equals wait.
        double expectReal;  // s of real time until resumed
    };
    const Row rows[] = {
        {1.0f, false, 2.0, 2.0},  {0.5f, false, 2.0, 4.0},     {0.5f, true, 2.0, 2.0},
        {0.001f, true, 2.0, 2.0}, {0.001f, false, 0.001, 1.0},  // 0.001 s of scaled time = 1 s real
    };
    for (const Row& r : rows) {
        e.setTimeScale(r.scale);
        // Engine time runs on from row to row, so each result is measured from its own start.
        double t0 = e.time().unscaledTime;
        w->resumedAtReal = -1;
        w->startRoutine(w->hideThenWait(*target, r.wait, r.real));
        // Gives up after 600 frames, 10 s of real time. A wait that never ends leaves -1 behind
        // and fails the check below instead of hanging.
        for (int i = 0; i < 60 * 10 && w->resumedAtReal < 0; ++i) e.tick(1.0 / 60);
        // A wait can end only on a frame, so up to one frame of lateness is allowed, plus a little
        // for rounding.
        EXPECT_NEAR(w->resumedAtReal - t0, r.expectReal, 1.0 / 60 + 1e-9)
            << "scale " << r.scale << (r.real ? " real" : " scaled");
    }
}

TEST_F(Routines, WaitNeverCompletesInTheFrameItBegan) {
    e.tick(1.0 / 60);
    // Even a wait of zero seconds suspends, so "resumed" needs another tick.
    w->startRoutine(w->hideThenWait(*target, 0.0, false));
    EXPECT_EQ(w->events.size(), 1u);
    e.tick(1.0 / 60);
    EXPECT_EQ(w->events.back(), "resumed");
}

TEST_F(Routines, EndWithTheirObjectAndNeverResume) {
    w->startRoutine(w->hideThenWait(*target, 0.5, true));
    // Hiding ends the routine for good, even when the object is shown again before a frame runs.
    // The 120 frames cover 2 s, well past the 0.5 s wait.
    holder->setActive(false);
    holder->setActive(true);
    frames(120);
    EXPECT_EQ(w->events, (std::vector<std::string>{"hidden"}));
    // Starting one on an inactive object is refused with a log line, not run.
    holder->setActive(false);
    // Had the body started, it would have added a second "hidden" before its first wait.
    w->startRoutine(w->hideThenWait(*target, 0.5, true));
    EXPECT_EQ(w->events.size(), 1u);
    EXPECT_NE(e.log().lines().back().find("inactive"), std::string::npos);
}

TEST_F(Routines, RoutineMayHideItsOwnObject) {
    auto& s = holder->addComponent<SelfHider>();
    s.startRoutine(s.closethis());
    // One second of frames: enough for the 0.5 s wait and for the frame after it, where after
    // would be cleared if the routine still lived.
    frames(60);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(s.after);
}

TEST_F(Routines, OneStartedDuringTheResumePassWaitsForTheNextFrame) {
    w->startRoutine(w->chain());
    e.tick(1.0 / 60);
    EXPECT_EQ(w->events, (std::vector<std::string>{"frame", "child runs at once", "child started"}));
    e.tick(1.0 / 60);
    EXPECT_EQ(w->events.back(), "child next frame");
}

TEST_F(Routines, DelayedAndRepeatingCallsAreCancellable) {
    int once = 0, repeated = 0;
    w->invoke("textoff", 1.5f, [&] { ++once; });
    w->invokeRepeating("tick", 0.5f, 0.5f, [&] { ++repeated; });
    EXPECT_TRUE(w->isInvoking("textoff"));
    e.advance(1.4);
    EXPECT_EQ(once, 0);
    e.advance(0.2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(w->isInvoking("textoff"));
    // At 1.6 s the repeating call has fired at 0.5, 1.0 and 1.5.
    EXPECT_EQ(repeated, 3);
    w->cancelInvoke("tick");
    e.advance(2.0);
    EXPECT_EQ(repeated, 3);
    // Delayed calls follow scaled time and keep running while their object is hidden.
    e.setTimeScale(0.5f);
    holder->setActive(false);
    w->invoke("late", 1.0f, [&] { ++once; });
    // At half speed a delay of 1.0 needs 2.0 s of real time: 1.9 gives 0.95 scaled, and the next
    // 0.2 brings it to 1.05.
    e.advance(1.9);
    EXPECT_EQ(once, 1);
    e.advance(0.2);
    EXPECT_EQ(once, 2);
}

}  // namespace
