// The replay viewer on the complete panel: it drives the run just finished, its seeks land on the
// recorded poses either way, its cameras film the car, and Back leaves the run as the finish left it.
// Runs as shared files: written and read back, refused with the reason, raced as the ghost.
#include "game/replay/replay_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/play_autopilot.h"
#include "content/play_replay.h"
#include "content/play_run_clock.h"
#include "content/run_files.h"
#include "content/store_notice.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/stored_blobs.h"
#include "game/replay/best_run.h"
#include "game/replay/ghost_car.h"
#include "game/replay/run_tape.h"
#include "game/replay/world_timeline.h"
#include "game/track/player_car.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct Viewer : Play {
    ReplayViewer& viewer() { return *e.findComponent<ReplayViewer>(true); }
    // The autopilot finishes the level and the reward is paid.
    replay::RunRecord finish(int mode, int level) {
        content::AutoplayRun run{mode, level, 0};
        content::AutoplayResult r = content::autoplay(e, run);
        EXPECT_TRUE(r.finished) << r.line(run);
        // Watch replay works once the reward's count has ended.
        for (int i = 0; i < 600 && !viewer().ready->activeInHierarchy(); ++i) frames(1);
        frames(1);
        EXPECT_TRUE(viewer().watchBtn->interactable);
        return RunTape::inst->record();
    }
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (const auto& en : s().all())
            out.push_back(en.key + "=" + std::to_string(en.i) + "/" + std::to_string(en.f) + "/" + en.s);
        return out;
    }
    eng::Vec3 bodyAt() { return viewer().gameObject().child(0)->transform().position(); }
    bool bodyShown() { return viewer().gameObject().child(0)->activeSelf(); }
};

TEST_F(Viewer, PlaysSeeksAndGoesBackWithNothingOfTheRunChanged) {
    const replay::RunRecord run = finish(0, 1);
    const auto keys = stored();
    const auto best = eng::StoredBlobs(s(), replay::kBestRunsTable).get(replay::bestRunName(0, 1));
    ASSERT_TRUE(best);
    eng::GameObject& car = ui().currentCar();
    const eng::Vec3 carAt = car.transform().position();
    const auto clockAt = RunTape::inst->step();

    ASSERT_TRUE(click("PlayCanvas/CompletePanel/WatchReplay"));
    ReplayViewer& v = viewer();
    ASSERT_TRUE(v.watching());
    EXPECT_FALSE(v.returnTo->activeSelf());
    EXPECT_EQ(eng::Camera::main(e), v.camera->getComponent<eng::Camera>()) << "the viewer's camera is seen";
    for (auto* m : car.getComponentsInChildren<eng::MeshRenderer>()) EXPECT_FALSE(m->enabled());
    EXPECT_FALSE(v.ghost->body->activeSelf());
    EXPECT_NEAR(v.length(), run.drivingSeconds(), 1e-6);

    // 1x, paused, 4x.
    frames(60);
    EXPECT_NEAR(v.seconds(), 1.0, 1e-3);
    v.OnPause();
    frames(30);
    EXPECT_NEAR(v.seconds(), 1.0, 1e-3);
    v.OnPause();
    v.OnSpeed();
    EXPECT_EQ(v.speed(), 4);
    frames(30);
    EXPECT_NEAR(v.seconds(), 3.0, 1e-3);

    // A seek lands on the recorded pose, forwards or back, and the same seek gives the same place.
    struct Row {
        double s;
    } rows[] = {{30}, {5}, {30}, {0}, {v.length()}, {1e6}};
    // (In a stunt the body shown is the double flown in the car's place.)
    const auto world = std::get<replay::WorldTimeline>(content::replayWorld(e, run));
    for (const Row& r : rows) {
        v.seek(r.s);
        const double t = std::min(r.s, v.length());
        const replay::PartState stand = replay::WorldTimeline::at(world.standIn, t);
        const eng::Vec3 want = stand.active
                                   ? stand.position
                                   : replay::placeAt(run.poses, t / (replay::kPoseSteps * 0.02)).position;
        EXPECT_LT(glm::distance(bodyAt(), want), 1e-4f) << r.s;
    }
    // The scrub bar is a seek too (a drag sets its value).
    v.scrub->setValue(12);
    frames(1);
    EXPECT_NEAR(v.seconds(), 12, 1e-3);

    // Each camera looks at the car from off it.
    for (int i = 0; i < 3; ++i) {
        v.OnView();
        frames(1);
        const eng::Vec3 cam = v.camera->transform().position();
        const float d = glm::distance(cam, bodyAt());
        EXPECT_GT(d, 3) << static_cast<int>(v.view());
        EXPECT_LT(d, 40) << static_cast<int>(v.view());
        const eng::Vec3 looking = v.camera->transform().rotation() * eng::Vec3{0, 0, 1};
        EXPECT_GT(glm::dot(looking, glm::normalize(bodyAt() - cam)), 0.95f) << static_cast<int>(v.view());
    }

    v.OnBack();
    frames(2);
    EXPECT_FALSE(v.watching());
    EXPECT_TRUE(v.returnTo->activeSelf());
    EXPECT_FALSE(v.camera->activeSelf());
    EXPECT_NE(eng::Camera::main(e), v.camera->getComponent<eng::Camera>());
    for (auto* m : car.getComponentsInChildren<eng::MeshRenderer>()) EXPECT_TRUE(m->enabled());
    EXPECT_TRUE(v.ghost->shown);
    EXPECT_EQ(stored(), keys);
    EXPECT_EQ(eng::StoredBlobs(s(), replay::kBestRunsTable).get(replay::bestRunName(0, 1)), best);
    EXPECT_LT(glm::distance(car.transform().position(), carAt), 1e-3f);
    EXPECT_GE(RunTape::inst->step(), clockAt);
    EXPECT_EQ(RunTape::inst->record(), run) << "the run's record is the one finished";
}

// The level's changing parts as the run had them at a moment of its driving.
struct Moment {
    double seconds;
    std::vector<replay::PartState> parts;
};

std::vector<replay::PartState> partsNow(eng::Engine& e) {
    std::vector<replay::PartState> out;
    for (eng::GameObject* g : content::changingParts(e)) out.push_back(replay::PartState::of(*g));
    return out;
}

void expectSame(const std::vector<replay::PartState>& shown, const std::vector<replay::PartState>& want,
                const std::string& when) {
    ASSERT_EQ(shown.size(), want.size()) << when;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(shown[i].active, want[i].active) << when << ", part " << i;
        EXPECT_EQ(shown[i].shown, want[i].shown) << when << ", part " << i;
        EXPECT_LT(glm::distance(shown[i].position, want[i].position), 1e-3f) << when << ", part " << i;
        EXPECT_GT(std::abs(glm::dot(shown[i].rotation, want[i].rotation)), 0.99999f)
            << when << ", part " << i;
    }
}

// Deadly 3 has coins, glass, hurdles and moving props. The run's own world is taken down as it is
// driven, every 4 s; the viewer must show each of those moments as it was, whatever came before.
TEST_F(Viewer, ShowsTheLevelAsTheRunHadItAtEachMomentAndPutsItBackOnBack) {
    ASSERT_TRUE(driveLevel(2, 2));
    content::PlayAutopilot::engaged = true;
    RunTape& tape = *RunTape::inst;
    auto* clock = e.findComponent<content::RunClock>();
    std::vector<Moment> moments;
    // A moment of a stunt: the car's body hidden, its double flying in its place.
    std::optional<std::pair<double, eng::Vec3>> stunt;
    // And the stunts' pieces (planes, rings), each the first moment it showed.
    const auto pieces = content::stuntPieces(e);
    std::vector<std::optional<std::pair<double, eng::Vec3>>> piecesSeen(pieces.size());
    for (int f = 0; f < 3000 && !clock->finished; ++f) {
        frames(1, 0.1);
        if (!tape.drivingSince()) continue;
        const double t = static_cast<double>(tape.step() - 1 - tape.record().firstPose) * 0.02;
        if (t >= 4.0 * static_cast<double>(moments.size())) moments.push_back({t, partsNow(e)});
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!piecesSeen[i] && pieces[i]->activeInHierarchy())
                piecesSeen[i] = {t, pieces[i]->transform().position()};
        if (player_Car* pc = player_Car::inst.get(); !stunt && !pc->orgplayer->activeSelf())
            for (auto* seq : {&pc->stuntplayer, &pc->stuntplayer2, &pc->stuntplayer3, &pc->stuntplayer4,
                              &pc->stuntplayer5})
                if (eng::GameObject* d = (*seq)->findChild("Double"); d->activeInHierarchy())
                    stunt = {t, d->transform().position()};
    }
    content::PlayAutopilot::engaged = false;
    ASSERT_TRUE(clock->finished);
    for (int i = 0; i < 600 && !viewer().ready->activeInHierarchy(); ++i) frames(1);
    frames(1);
    ASSERT_GE(moments.size(), 5u);

    const auto keys = stored();
    const auto after = partsNow(e);
    const auto events = analytics.list;
    const auto adCalls = ads.calls();
    const float scale = e.timeScale();
    ZirePlayUI* play = ZirePlayUI::inst.get();
    // The run changed the world, or this shows nothing: coins taken, glass broken, things moved.
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += !(after[i] == moments.front().parts[i]);
    EXPECT_GT(changed, 5);

    ASSERT_TRUE(click("PlayCanvas/CompletePanel/WatchReplay"));
    ReplayViewer& v = viewer();
    const std::size_t objects = e.objects().size();  // and the viewer's car, made at the first Watch
    // The run was played again in an engine of its own, which handed everything back.
    EXPECT_EQ(&eng::Engine::current(), &e);
    EXPECT_EQ(ZirePlayUI::inst.get(), play);
    EXPECT_EQ(RunTape::inst.get(), &tape);
    EXPECT_EQ(e.timeScale(), 0) << "the live scene holds still while watched";
    ASSERT_TRUE(v.lastCoin);
    expectSame(partsNow(e), moments.front().parts, "at the start");

    // Back and on, in an order unlike the run's.
    for (std::size_t k :
         {moments.size() - 1, std::size_t{2}, std::size_t{0}, moments.size() / 2, std::size_t{1}}) {
        v.seek(moments[k].seconds);
        expectSame(partsNow(e), moments[k].parts, "at " + std::to_string(moments[k].seconds) + " s");
    }
    ASSERT_TRUE(stunt) << "the run has a stunt";
    v.seek(stunt->first);
    EXPECT_TRUE(bodyShown());
    EXPECT_LT(glm::distance(bodyAt(), stunt->second), 1e-3f) << "the double, where the run flew it";
    // The planes and rings drawn where the run showed them, and none before.
    eng::GameObject& copies = obj("ReplayViewer/Pieces");
    ASSERT_EQ(copies.transform().children().size(), pieces.size());
    int seen = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        eng::GameObject& copy = copies.transform().children()[i]->gameObject();
        v.seek(0);
        EXPECT_FALSE(copy.activeInHierarchy()) << pieces[i]->path();
        if (!piecesSeen[i]) continue;
        ++seen;
        v.seek(piecesSeen[i]->first);
        EXPECT_TRUE(copy.activeInHierarchy()) << pieces[i]->path();
        EXPECT_LT(glm::distance(copy.transform().position(), piecesSeen[i]->second), 1e-3f)
            << pieces[i]->path();
    }
    EXPECT_GE(seen, 1);
    // The coin taken last is there at the start, gone at the end, there again after a seek back.
    v.seek(0);
    EXPECT_TRUE(v.lastCoin->activeSelf());
    v.seek(v.length());
    EXPECT_FALSE(v.lastCoin->activeSelf());
    v.seek(0);
    EXPECT_TRUE(v.lastCoin->activeSelf());
    // Played on over the last coin's taking: its sparkle shows a moment, as in the run, then goes.
    const auto live = content::changingParts(e);
    const std::size_t coin = std::find(live.begin(), live.end(), v.lastCoin.get()) - live.begin();
    std::size_t k = 0;
    while (k + 1 < moments.size() && moments[k + 1].parts[coin].active) ++k;
    ASSERT_LT(k + 1, moments.size());
    auto sparkles = [&] {
        int n = 0;
        for (const auto& o : e.objects()) n += o->name() == "CoinPickup" && o->activeInHierarchy();
        return n;
    };
    v.seek(moments[k].seconds);
    int most = 0;
    while (v.seconds() < moments[k + 1].seconds) {
        frames(1);
        most = std::max(most, sparkles());
    }
    EXPECT_GE(most, 1);
    frames(90);
    EXPECT_EQ(sparkles(), 0);

    v.OnBack();
    EXPECT_EQ(partsNow(e), after) << "every part as the finish left it";
    EXPECT_EQ(e.timeScale(), scale);
    EXPECT_FALSE(v.lastCoin);
    frames(1);
    EXPECT_EQ(e.objects().size(), objects) << "nothing the viewer made is left (a coin's sparkle)";
    frames(60);
    EXPECT_EQ(stored(), keys) << "nothing paid, stored or taken again";
    EXPECT_EQ(analytics.list, events) << "the re-run reported nothing";
    EXPECT_EQ(ads.calls(), adCalls);
}

// A run that the re-run cannot follow (edited here; another build's would be refused the same way)
// is watched with the car alone: the reason is logged and the level is left as the finish left it.
TEST_F(Viewer, ARunTheReRunPartsFromIsWatchedWithTheCarAloneAndTheReason) {
    replay::RunRecord run = finish(0, 1);
    for (std::size_t i = run.firstPose + 100; i < run.steps.size(); ++i) run.steps[i].steer = 4096;
    const auto after = partsNow(e);
    const float scale = e.timeScale();
    ReplayViewer& v = viewer();
    v.watch(std::make_shared<const replay::RunRecord>(run));
    ASSERT_TRUE(v.watching());
    bool said = false;
    for (const auto& l : e.log().lines()) said = said || l.rfind("replay shows the car only: ", 0) == 0;
    EXPECT_TRUE(said);
    EXPECT_FALSE(v.lastCoin);
    v.seek(0);
    frames(10);
    EXPECT_EQ(partsNow(e), after);
    v.OnBack();
    EXPECT_EQ(partsNow(e), after);
    EXPECT_EQ(e.timeScale(), scale);
}

// A part that stood still and then moved is eased only over the step it moved in, never over the
// stretch it stood; a part that went is gone from that moment, not faded; a change within one moment
// of the run counts once.
TEST(WorldTimeline, EasesOnlyWhereAPartMovedAndSwitchesWhereItWent) {
    eng::Engine e;
    eng::GameObject& hurdle = e.create("Hurdle");
    eng::GameObject& coin = e.create("Coin");
    replay::WorldRecorder rec({&hurdle, &coin});
    for (int step = 0; step <= 50; ++step) rec.sample(step * 0.02);  // 1 s standing still
    hurdle.transform().setLocalPosition({2, 0, 0});
    coin.setActive(false);
    rec.sample(1.02);
    hurdle.transform().setLocalPosition({3, 0, 0});
    rec.sample(1.02);  // the same moment again
    rec.sample(1.04);
    const replay::WorldTimeline w = rec.take();
    struct Row {
        double seconds;
        float hurdleX;
        bool coin;
    } rows[] = {{0, 0, true},       {0.5, 0, true},   {1.0, 0, true},
                {1.01, 1.5f, true}, {1.02, 3, false}, {9, 3, false}};
    for (const Row& r : rows) {
        EXPECT_NEAR(w.at(0, r.seconds).position.x, r.hurdleX, 1e-3f) << r.seconds;
        EXPECT_EQ(w.at(1, r.seconds).active, r.coin) << r.seconds;
    }
    EXPECT_NEAR(w.lastHidden(1), 1.02, 1e-9);
    EXPECT_LT(w.lastHidden(0), 0);
    EXPECT_EQ(w.parts[0].changes.size(), 3u) << "the start, where it held until, where it went";
}

struct RunFiles : Viewer {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "skyway_shared_runs";
    ~RunFiles() override {
        content::importedGhost() = nullptr;
        content::importRefusal().clear();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(RunFiles, AnExportedRunReadsBackAndIsRacedAsTheGhostOfItsLevel) {
    const replay::RunRecord run = finish(0, 1);
    const content::Exported out = content::exportRun(run, dir);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(std::filesystem::path(out.where).parent_path(), dir / "replays");
    EXPECT_EQ(std::filesystem::path(out.where).filename(), content::runFileName(run));
    auto back = content::readRunFile(out.where);
    ASSERT_TRUE(std::holds_alternative<replay::RunRecord>(back)) << std::get<std::string>(back);
    EXPECT_EQ(std::get<replay::RunRecord>(back), run);

    // Raced as the ghost of its level, in place of the best run kept; other levels keep theirs.
    ASSERT_EQ(content::importGhostFile(out.where), "");
    auto theirs = run;
    theirs.seconds = 1;  // told apart from the stored best run, which is the same run
    content::importedGhost() = std::make_shared<const replay::RunRecord>(theirs);
    s().setInt(keys::level_number, 1);
    open();
    EXPECT_EQ(e.findComponent<GhostCar>(true)->run, content::importedGhost());
    s().setInt(keys::level_number, 2);
    open();
    EXPECT_NE(e.findComponent<GhostCar>(true)->run, content::importedGhost());
}

TEST_F(RunFiles, AnotherBuildsAnUnknownLevelsOrADamagedFileIsRefusedWithTheReason) {
    const replay::RunRecord run = finish(0, 1);
    const auto good = replay::encode(run);
    auto other = run;
    other.build = "0123abc";
    auto nowhere = run;
    nowhere.level = 77;
    auto cut = good;
    cut.resize(cut.size() / 2);
    const std::string damaged = std::get<std::string>(replay::decode(cut));
    struct Row {
        std::vector<std::uint8_t> bytes;
        std::string reason;
    } rows[] = {
        {replay::encode(other), "made by another build of the game (0123abc;"},
        {replay::encode(nowhere), "a level this game does not have (mode 0, level 78)"},
        {cut, damaged},
        {std::vector<std::uint8_t>(replay::kMaxBytes + 1, 0), "larger than 1024 KB"},
    };
    for (const Row& r : rows) {
        const std::string why = content::importGhost(r.bytes, "shared.skyr");
        EXPECT_NE(why.find(r.reason), std::string::npos) << why;
        EXPECT_EQ(why.rfind("shared.skyr: ", 0), 0u) << why;
        EXPECT_EQ(content::importRefusal(), why);
        EXPECT_FALSE(content::importedGhost()) << r.reason;
    }
    EXPECT_NE(content::importGhostFile(dir / "none.skyr").find("cannot read"), std::string::npos);
    EXPECT_EQ(content::importGhost(good, "shared.skyr"), "");
    EXPECT_TRUE(content::importedGhost());
}

TEST_F(RunFiles, APickedFileSaysWhetherItIsRacedOrWhyNot) {
    const replay::RunRecord run = finish(0, 1);
    auto cut = replay::encode(run);
    cut.resize(10);
    const auto title = [&] {
        return obj("GhostNoticeCanvas/GhostNotice/Dialog/Title").getComponent<eng::Text>()->text;
    };
    content::ghostFilePicked(e, cut, "friend.skyr");
    EXPECT_EQ(title(), "GHOST NOT LOADED");
    EXPECT_FALSE(content::importedGhost());
    frames(1);
    content::ghostFilePicked(e, replay::encode(run), "friend.skyr");
    frames(1);  // the refusal's notice goes at the end of the frame
    EXPECT_EQ(title(), "GHOST LOADED");
    char what[64];
    std::snprintf(what, sizeof what, "Mode 1, level 2: %.1f s.", static_cast<double>(run.seconds));
    EXPECT_EQ(obj("GhostNoticeCanvas/GhostNotice/Dialog/What").getComponent<eng::Text>()->text, what);
    ASSERT_TRUE(content::importedGhost());
    EXPECT_EQ(*content::importedGhost(), run);
    ASSERT_TRUE(click("GhostNoticeCanvas/GhostNotice/Dialog/Ok"));

    // The menu's button opens the platform's picker, only where there is one.
    int picks = 0;
    content::ghostPicker() = [&] { ++picks; };
    auto& panel = e.create("MainPanel");
    content::addGhostPicker(e, panel);
    ASSERT_TRUE(click("MainPanel/GhostFile"));
    EXPECT_EQ(picks, 1);
    content::ghostPicker() = nullptr;
    auto& bare = e.create("BarePanel");
    content::addGhostPicker(e, bare);
    EXPECT_EQ(bare.child(0), nullptr);
}

}  // namespace
