// Recorded runs: the coding keeps every value exactly and refuses what is not a record; a run the
// autopilot drove plays back to the same time and end pose; the best run of a level is kept beside
// the settings, replaced only by a faster one; bad records are refused with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/play_autopilot.h"
#include "content/play_progress.h"
#include "content/play_replay.h"
#include "content/play_run_clock.h"
#include "engine/settings/stored_blobs.h"
#include "game/play/best_time.h"
#include "game/replay/best_run.h"
#include "game/replay/run_record.h"
#include "game/replay/run_tape.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

// A small record with a value of each kind the coder treats apart.
replay::RunRecord sample() {
    replay::RunRecord r;
    r.build = std::string(replay::buildStamp());
    r.mode = 2, r.level = 7, r.car = 5, r.garageCar = 3, r.seed = 4000000000u, r.carry = 0.013;
    r.frames = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.016667, 0.017001, 0.1, 0.333};  // raw, repeated, whole µs
    r.steps = {{}, {}, {4096, -4096, true, false}, {-37, 4000, false, true}, {-37, 4000, false, true},
               {}, {}};
    r.events = {{0, replay::Event::Kind::Click, "PlayCanvas/CarSelectionPanel/Select", false},
                {3, replay::Event::Kind::Video, "", false},
                {7, replay::Event::Kind::Focus, "", true}};
    r.firstPose = 2;
    r.poses = {replay::Pose::of({1.5f, -2, 300}, eng::quatFromEuler({10, -179.99f, 0.5f})),
               replay::Pose::of({2, -1, 301}, eng::quatFromEuler({9, 179, 0})),
               replay::Pose::of({-5, 40, -1e5f}, eng::Quat(1, 0, 0, 0))};
    r.seconds = 57.25f, r.coins = 300, r.revives = 1;
    r.endPosition = {1.25f, 3.5e-7f, -8};
    r.endRotation = {0.5f, -0.5f, 0.5f, 0.5f};
    return r;
}

std::string refusal(const std::vector<std::uint8_t>& b) {
    auto r = replay::decode(b);
    auto* why = std::get_if<std::string>(&r);
    return why ? *why : "";
}

TEST(RunRecord, CodesEveryValueExactly) {
    const replay::RunRecord r = sample();
    auto back = replay::decode(replay::encode(r));
    ASSERT_TRUE(std::holds_alternative<replay::RunRecord>(back)) << std::get<std::string>(back);
    EXPECT_EQ(std::get<replay::RunRecord>(back), r);
    EXPECT_EQ(std::get<replay::RunRecord>(back).poseAt(6), r.poses[2]);
    EXPECT_FALSE(std::get<replay::RunRecord>(back).poseAt(3)) << "no pose between two";
}

TEST(RunRecord, RefusesWhatIsNotARecordWithTheReason) {
    const auto good = replay::encode(sample());
    // Every cut is refused, none crashes.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(refusal({good.begin(), good.begin() + static_cast<long>(n)}), "") << "cut at " << n;
    struct Row {
        const char* what;
        std::function<void(replay::RunRecord&)> spoil;
        const char* says;
    } rows[] = {
        {"a NaN in the end pose", [](auto& r) { r.endPosition.y = std::numeric_limits<float>::quiet_NaN(); },
         "not a number in the end pose"},
        {"an infinite time", [](auto& r) { r.seconds = std::numeric_limits<float>::infinity(); },
         "the run's time"},
        {"a NaN frame", [](auto& r) { r.frames[1] = std::nan(""); }, "not a number in a frame's step"},
        {"a stick past full", [](auto& r) { r.steps[2].steer = 5000; }, "a stick out of range"},
        {"poses past the steps", [](auto& r) { r.firstPose = 4; }, "poses after the last step"},
        {"a mode of none", [](auto& r) { r.mode = 3; }, "the mode out of range"},
        // A few bytes of run-length code could ask for gigabytes.
        {"frames past the limit", [](auto& r) { r.frames.assign(replay::kMaxFrames + 1, 0.01); },
         "more frames than a run may have"},
    };
    for (const Row& row : rows) {
        replay::RunRecord r = sample();
        row.spoil(r);
        EXPECT_NE(refusal(replay::encode(r)).find(row.says), std::string::npos)
            << row.what << ": " << refusal(replay::encode(r));
    }
    std::vector<std::uint8_t> big(replay::kMaxBytes + 1, 0);
    EXPECT_EQ(refusal(big), "larger than 1024 KB");
    auto trailing = good;
    trailing.push_back(0);
    EXPECT_EQ(refusal(trailing), "bytes after the end");
    EXPECT_EQ(refusal({'P', 'N', 'G', 0}), "not a replay");
}

struct Replay : Play {
    // The autopilot drives the level; the run's record from the play scene's tape.
    replay::RunRecord drive(int mode, int level, content::AutoplayResult* out = nullptr) {
        content::AutoplayRun run{mode, level, 0};
        content::AutoplayResult r = content::autoplay(e, run);
        EXPECT_TRUE(r.finished) << r.line(run);
        if (out) *out = r;
        // The best run is stored with the reward, a few seconds after the finish.
        for (int i = 0; i < 600 && s().getInt(keys::cashget) == 0; ++i) frames(1);
        EXPECT_TRUE(RunTape::inst && RunTape::inst->done());
        return RunTape::inst ? RunTape::inst->record() : replay::RunRecord{};
    }
};

TEST_F(Replay, ADrivenRunPlaysBackToTheSameTimeAndEndPose) {
    content::AutoplayResult drove;
    // The first level of a mode: the helicopter's drop-off and the garage's Select are in it too.
    const replay::RunRecord rec = drive(0, 0, &drove);
    EXPECT_EQ(rec.seconds, static_cast<float>(drove.seconds));
    // Compact: the file per minute of driving.
    const double kb = replay::encode(rec).size() / 1024.0;
    EXPECT_LE(kb / (rec.drivingSeconds() / 60), 30) << kb << " KB for " << rec.drivingSeconds() << " s";

    content::PlaybackResult p = content::playBack(e, rec);
    ASSERT_TRUE(p.exact()) << p.line(rec);
    EXPECT_EQ(p.run.seconds, drove.seconds);
    EXPECT_EQ(p.run.coins, drove.coins);
    EXPECT_LE(p.endError, 1e-6f);
    EXPECT_EQ(p.line(rec), drove.line({0, 0, 0}));
}

// As in the window: every frame a different step of whole microseconds, a pause and a resume by
// their buttons on the way, the window's focus lost and back.
TEST_F(Replay, ARunOfUnevenFramesWithAPausePlaysBackExactly) {
    s().setInt(keys::mode, 2);
    s().setInt(keys::level_number, 0);
    open();
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
    content::PlayAutopilot::engaged = true;
    auto* clock = e.findComponent<content::RunClock>();
    for (int i = 0; i < 60 * 200 && !clock->finished; ++i) {
        bool clicked = true;
        if (i == 600) clicked = click("PlayCanvas/CarCanvas/CarControlsPanel/Pause");
        if (i == 700) clicked = click("PlayCanvas/PausePanel/Resume");
        if (i == 900) e.setFocused(false);
        if (i == 903) e.setFocused(true);
        if (i == 904 && ui().PausePanel->activeSelf()) clicked = click("PlayCanvas/PausePanel/Resume");
        ASSERT_TRUE(clicked) << "frame " << i;
        e.tick((16000 + (i * 7919) % 1500) / 1e6);
    }
    content::PlayAutopilot::engaged = false;
    ASSERT_TRUE(clock->finished);
    const replay::RunRecord rec = RunTape::inst->record();
    EXPECT_GE(rec.events.size(), 4u) << "Select, pause, resume, focus";
    content::PlaybackResult p = content::playBack(e, rec);
    ASSERT_TRUE(p.exact()) << p.line(rec);
    EXPECT_EQ(static_cast<float>(p.run.seconds), rec.seconds);
    EXPECT_LE(p.endError, 1e-6f);
    const double kb = replay::encode(rec).size() / 1024.0;
    EXPECT_LE(kb / (rec.drivingSeconds() / 60), 30) << kb << " KB for " << rec.drivingSeconds() << " s";
}

TEST_F(Replay, AnEditedRunPartsWhereItsPosesLeaveTheRecordedOnes) {
    replay::RunRecord rec = drive(1, 1);
    // Full lock the other way for a second, half-way through the drive.
    const std::size_t at = rec.firstPose + (rec.steps.size() - rec.firstPose) / 2;
    for (std::size_t i = at; i < at + 50; ++i)
        rec.steps[i].steer = static_cast<std::int16_t>(-rec.steps[i].steer - 2048);
    content::PlaybackResult p = content::playBack(e, rec);
    ASSERT_TRUE(p.partedAt);
    EXPECT_GE(*p.partedAt, at);
    EXPECT_LE(*p.partedAt, at + 50 + replay::kPoseSteps);
    EXPECT_NE(p.line(rec).find("parted from the recorded run at physics step"), std::string::npos);
}

TEST_F(Replay, AnotherBuildOrAnUnknownLevelIsRefusedUnplayed) {
    replay::RunRecord rec = sample();
    rec.build = "skyway 0123456789ab";
    EXPECT_NE(content::playBack(e, rec).refused.find("recorded by another build (skyway 0123456789ab"),
              std::string::npos);
    rec = sample();
    rec.level = 60;
    EXPECT_EQ(content::playBack(e, rec).refused, "no such level here (mode 2, level 61)");
}

TEST_F(Replay, TheBestRunIsKeptBesideTheSettingsAndReplacedOnlyByAFasterOne) {
    const replay::RunRecord first = drive(0, 1);
    auto kept = replay::readBestRun(s(), e.log(), 0, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, first);
    EXPECT_EQ(play::readBestTime(s(), 0, 1), first.seconds) << "the best time with it";
    for (const auto& k : s().all()) EXPECT_EQ(k.key.find("run"), std::string::npos) << k.key;

    // A slower run (a faster one stored) leaves the row.
    replay::RunRecord faster = first;
    faster.seconds = first.seconds - 10;
    ASSERT_TRUE(replay::offerBestRun(s(), e.log(), faster));
    drive(0, 1);
    EXPECT_EQ(replay::readBestRun(s(), e.log(), 0, 1)->seconds, faster.seconds);

    // A row that cannot be read is no best run, and the next finish takes its place.
    eng::StoredBlobs(s(), replay::kBestRunsTable).put(replay::bestRunName(0, 1), {'S', 'K', 'Y', 'R', 1});
    EXPECT_FALSE(replay::readBestRun(s(), e.log(), 0, 1));
    const replay::RunRecord again = drive(0, 1);
    EXPECT_EQ(replay::readBestRun(s(), e.log(), 0, 1), again);
}

}  // namespace
