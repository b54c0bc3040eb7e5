// The level play controller on the real play scene: start, pause, restarts, drawer, labels, reset.
#include <filesystem>
#include <fstream>

#include "content/levels.h"
#include "engine/graphics/graphics.h"
#include "game/keys.h"
#include "game/track/nos.h"
#include "kits/vehicle/follow_camera.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

// The stored values and the slowed clock are set before open(), because the controller's start
// runs inside it. The stored sound of 0 and the time scale of 0.5 both differ from the expected 1,
// so the checks fail if start leaves either alone.
TEST_F(Play, StartRunsAudibleWithTheStoredModelAndCashAndOpensOnTheGarage) {
    s().setFloat(keys::sound, 0.0f);
    s().setInt(keys::cashin, 1500);
    s().setInt(keys::MNum, 7);
    e.setTimeScale(0.5f);
    open();
    EXPECT_EQ(e.timeScale(), 1.0f);
    EXPECT_EQ(e.audio().listenerVolume(), 1.0f);
    EXPECT_EQ(ui().ModleNum, 7);
    EXPECT_EQ(shown(ui().CarModle), 7);
    // shown() gives -1 when no entry is active and -2 for several, so this asks that the second
    // car list stay hidden while the first shows model 7.
    EXPECT_EQ(shown(ui().CarModle2), -1);
    EXPECT_EQ(ui().cash->text, " 1500");
    EXPECT_TRUE(ui().levels[0]->activeSelf());
    EXPECT_TRUE(ui().CarSelectionPanel->activeInHierarchy());
    EXPECT_TRUE(ui().Selectbtn->activeInHierarchy());
    EXPECT_TRUE(ui().carscam->activeInHierarchy());
    EXPECT_TRUE(ui().carCanvas->activeSelf());
    // activeInHierarchy() is also false when a parent is hidden, so these checks ask whether the
    // objects are visible, not whether their own flag is off.
    for (const auto& o : {ui().carControlsPanel, ui().carCamera, ui().PausePanel, ui().gpsound, ui().buybtn})
        EXPECT_FALSE(o->activeInHierarchy()) << o->path();
    EXPECT_EQ(&ui(), ZirePlayUI::instance.get());
}

// A stored model that is not in the scene would leave nothing to drive.
// Restart or Next during a nitro boost: the new run starts with no boost running.
TEST_F(Play, ARunStartsWithNoBoost) {
    // The flag is not part of the scene and the fixture's constructor does not reset it, so a
    // scene load alone would carry it over; the controller has to clear it.
    nos::NOS = true;
    open();
    EXPECT_FALSE(nos::NOS);
}

TEST_F(Play, StoredModelOutsideTheListShowsModelZeroAndSaysSo) {
    // Values above the list and below it take the same fallback. The passes share one engine log,
    // but the expected line names the bad number, so a line from an earlier pass cannot satisfy a
    // later one.
    for (int bad : {26, -1, 1000}) {
        SCOPED_TRACE(bad);
        s().setInt(keys::MNum, bad);
        open();
        EXPECT_EQ(ui().ModleNum, 0);
        EXPECT_EQ(shown(ui().CarModle), 0);
        EXPECT_TRUE(logged("MNum " + std::to_string(bad) + " names no car model; showing model 0"));
        EXPECT_EQ(s().getInt(keys::MNum), bad);  // nothing is written until the player chooses
    }
}

TEST_F(Play, ModeOrLevelWithoutATrackLaysOutNothingAndTheGarageStillWorks) {
    struct Row {
        // Modes 3 and -1 have no level list. The other rows use a valid mode with an index past
        // its list or below zero, such as level 12 of mode 0, which has ten levels.
        int mode, level;
    } rows[] = {{3, 0}, {-1, 0}, {0, 12}, {1, -2}, {2, 400}};
    for (auto r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.level));
        s().setInt(keys::mode, r.mode);
        s().setInt(keys::level_number, r.level);
        open();
        for (const auto* list : {&ui().levels, &ui().levels2, &ui().levels3}) EXPECT_EQ(shown(*list), -1);
        EXPECT_EQ(ui().cash->text, " 0");
        click("PlayCanvas/CarSelectionPanel/Next");
        frames(2);
        // The click's own result is ignored above; the model number going from 0 to 1 is the proof
        // that the garage still responds.
        EXPECT_EQ(ui().ModleNum, 1);
    }
}

TEST_F(Play, DesignerOverridesAreStoredBeforeTheLayoutReadsThem) {
    s().setInt(keys::mode, 0);
    s().setInt(keys::level_number, 0);
    // The hook runs after the scene is built and before it wakes, so the overrides are in place
    // when start reads them. The stored mode 0 and level 0 differ from the overrides 1 and 2,
    // which makes the write to the settings visible.
    tune = [](ZirePlayUI& u) {
        u.levelset = true;
        u.level_numb = 2;
        u.env_numb = true;
        u.env_numb1 = 1;
    };
    open();
    EXPECT_EQ(s().getInt(keys::level_number), 2);
    EXPECT_EQ(s().getInt(keys::mode), 1);
    // Mode 1 lays out from levels2, so index 2 there is shown and the mode 0 list stays empty. Had
    // the layout read the settings first, levels[0] would be showing instead.
    EXPECT_EQ(shown(ui().levels2), 2);
    EXPECT_EQ(shown(ui().levels), -1);
    // The revive and reset points start at that level's start.
    auto* info = ui().levels2[2]->getComponent<content::LevelInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_LT(glm::distance(ui().position->transform().position(), info->start.position), 2.0f);
}

TEST_F(Play, PauseSlowsTimeToOneThousandthAndMutesResumeRestores) {
    s().setFloat(keys::sound, 0.0f);
    open();
    click("PlayCanvas/CarSelectionPanel/Select");
    ui().OnPause();
    // Time is slowed, not stopped: sixty frames of 1/60 s move scaled time by about one
    // millisecond. Code that waits on scaled time therefore all but stands still during a pause.
    EXPECT_EQ(e.timeScale(), 0.001f);
    EXPECT_EQ(e.audio().listenerVolume(), 0.0f);
    EXPECT_TRUE(ui().PausePanel->activeInHierarchy());
    EXPECT_FALSE(ui().carControlsPanel->activeSelf());
    // Resuming through the scene's button also covers its wiring to the controller. The volume
    // returns to 1 although the stored sound is 0, so resume does not read that setting.
    EXPECT_TRUE(click("PlayCanvas/PausePanel/Resume"));
    EXPECT_EQ(e.timeScale(), 1.0f);
    EXPECT_EQ(e.audio().listenerVolume(), 1.0f);
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeInHierarchy());
}

TEST_F(Play, DelayedSoundFollowsRealTimeAlsoWhilePaused) {
    open();
    // The wait is started before the pause, so it is already running when time slows.
    ui().startgpsound();
    ui().OnPause();
    e.advance(1.9);
    EXPECT_FALSE(ui().gpsound->activeSelf());
    // The sound is still off after 1.9 s and on after 2.05 s, which puts the delay between the two
    // in real time. At the paused scale only about 2 ms would have passed.
    e.advance(0.15);
    EXPECT_TRUE(ui().gpsound->activeSelf());
}

TEST_F(Play, RestartsReloadThePlaySceneAndReportTheStoredLevel) {
    struct Row {
        const char* handler;
        int mode;
        const char* expectEvent;  // null: nothing reported and nothing logged
        // With 4 stored, OnRestart and OnNext report level 4 but OnCompleteRestart reports 3, one
        // less. Modes 2 and 7 report nothing, yet the scene is still reloaded.
        bool next;
    } rows[] = {
        {"OnRestart", 0, "level_started_level_select_4", false},
        {"OnRestart", 1, "level_started_level_select_4", false},
        {"OnRestart", 2, nullptr, false},
        {"OnRestart", 7, nullptr, false},
        {"OnCompleteRestart", 0, "level_started_level_select_3", false},
        {"OnNext", 1, "level_started_level_select_4", true},
        {"OnNext", 2, nullptr, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.handler) + " mode " + std::to_string(r.mode));
        s().setInt(keys::mode, r.mode);
        s().setInt(keys::level_number_ab, 4);
        // The flag outlives a scene load. Without this line the second OnNext row would pass on
        // the value left by the first.
        PlayFlags::isnextClick = false;
        open();
        // The load count, the cleared analytics and the log mark are taken after open(), so what
        // the scene's own start reports is not counted against the handler.
        auto loads = e.sceneLoads();
        analytics.list.clear();
        auto mark = e.log().mark();
        std::string h = r.handler;
        if (h == "OnRestart") ui().OnRestart();
        if (h == "OnCompleteRestart") ui().OnCompleteRestart();
        if (h == "OnNext") ui().OnNext();
        // The log is read before the tick below, so lines written while the reloaded scene starts
        // are not mixed with the handler's.
        auto lines = e.log().since(mark);
        if (r.expectEvent) {
            EXPECT_EQ(analytics.list, std::vector<std::string>{r.expectEvent});
            // The log line carries the stored number itself, so it says 4 even in the row whose
            // event says 3.
            EXPECT_EQ(lines, std::vector<std::string>{"level number4"});
        } else {
            EXPECT_TRUE(analytics.list.empty());
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(PlayFlags::isnextClick, r.next);
        e.tick(1.0 / 60);
        EXPECT_EQ(e.sceneLoads(), loads + 1);
        EXPECT_EQ(e.sceneName(), "PlayMenu");
        EXPECT_EQ(s().getInt(keys::level_number_ab), 4);
    }
}

// A stored value at the int limit would overflow the level id: not reported, said in the log.
TEST_F(Play, AStoredLevelWhoseIdWouldOverflowIsNotReported) {
    s().setInt(keys::mode, 0);
    // OnCompleteRestart reports one less than the stored level, and INT32_MIN - 1 does not fit in
    // an int. Mode 0 is set because it is a mode that reports.
    s().setInt(keys::level_number_ab, INT32_MIN);
    open();
    analytics.list.clear();
    auto mark = e.log().mark();
    ui().OnCompleteRestart();
    EXPECT_TRUE(analytics.list.empty());
    const auto lines = e.log().since(mark);
    // This must be an ASSERT, as the next line reads lines[0], which does not exist in an empty
    // list.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("level_select not reported"), std::string::npos) << lines[0];
    e.tick(1.0 / 60);
    EXPECT_EQ(e.sceneName(), "PlayMenu");
}

TEST_F(Play, HomeClearsNextAndLoadsTheMenuWithoutTouchingTime) {
    open();
    PlayFlags::isnextClick = true;
    // Pausing first gives the time scale a value other than 1, so the last check can tell that
    // going home left it alone. The menu scene therefore loads with time still slowed.
    ui().OnPause();
    ui().OnHome();
    EXPECT_FALSE(ZirePlayUI::isnextClick);
    e.tick(1.0 / 60);
    EXPECT_EQ(e.sceneName(), "User");
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(e.timeScale(), 0.001f);
}

TEST_F(Play, DrawerTogglesOpenAndTheKitsOptionButtonsCloseIt) {
    open();
    click("PlayCanvas/CarSelectionPanel/Select");
    // The first level opens with the helicopter drop-off, so the test plays through it until the
    // controls are handed back.
    dropOff();
    ui().toglee();
    EXPECT_TRUE(ZirePlayUI::tfunction);
    EXPECT_TRUE(ui().uianim->getBool("Open"));
    // The Open flag changes at once, but the panel needs frames to slide; thirty frames give it
    // half a second.
    frames(30);
    auto* rect = ui().uianim->gameObject().getComponent<eng::UiRect>();
    EXPECT_GT(rect->offset.x, 0.0f);  // slid in on screen
    ui().toglee();
    EXPECT_FALSE(ZirePlayUI::tfunction);
    EXPECT_FALSE(ui().uianim->getBool("Open"));

    ui().toglee();
    EXPECT_TRUE(click("PlayCanvas/CarCanvas/CarControlsPanel/SettingsDrawer/WheelType"));
    EXPECT_FALSE(ZirePlayUI::tfunction);
    EXPECT_FALSE(ui().uianim->getBool("Open"));
    EXPECT_TRUE(obj("PlayCanvas/CarCanvas/CarControlsPanel/Wheel").activeSelf());
    // The flag and the animator must agree after an option closes the drawer. If tfunction had
    // stayed true, this toggle would close the drawer again instead of opening it.
    ui().toglee();
    EXPECT_TRUE(ui().uianim->getBool("Open"));
}

TEST_F(Play, LargeTextSwitchIsStoredAndResizesEveryCaptionAtOnce) {
    open();
    click("PlayCanvas/CarSelectionPanel/Select");
    ui().toglee();
    const char* path = "PlayCanvas/CarCanvas/CarControlsPanel/SettingsDrawer/LargeText";
    // These references belong to the current scene. After the reload below the objects are looked
    // up again, because the old ones go with their scene.
    auto& canvas = *obj("PlayCanvas").getComponent<eng::Canvas>();
    auto& button = *obj(path).getComponent<eng::Button>();
    EXPECT_EQ(button.label, "LARGE TEXT: OFF");
    EXPECT_FLOAT_EQ(canvas.textScale, 1.0f);
    EXPECT_TRUE(click(path));
    EXPECT_EQ(s().getInt(keys::largetext), 1);
    EXPECT_FLOAT_EQ(canvas.textScale, 1.25f);
    EXPECT_EQ(button.label, "LARGE TEXT: ON");
    EXPECT_FALSE(ui().uianim->getBool("Open")) << "closes as every option of the drawer does";
    EXPECT_FALSE(ZirePlayUI::tfunction);
    EXPECT_EQ(button.style, eng::WidgetStyle::Primary) << "shown as chosen while on";
    // The next scene is built at the stored size; the switch turns it back.
    e.loadSceneNow("PlayMenu");
    EXPECT_FLOAT_EQ(obj("PlayCanvas").getComponent<eng::Canvas>()->textScale, 1.25f);
    EXPECT_EQ(obj(path).getComponent<eng::Button>()->label, "LARGE TEXT: ON");
    click("PlayCanvas/CarSelectionPanel/Select");
    EXPECT_TRUE(click(path));
    EXPECT_EQ(s().getInt(keys::largetext), 0);
    EXPECT_FLOAT_EQ(obj("PlayCanvas").getComponent<eng::Canvas>()->textScale, 1.0f);
}

TEST_F(Play, LabelsDoubleCoinsAndFlagsOnAFreshController) {
    // A flag left set by an earlier run, which the new controller's start must clear.
    PlayFlags::doublecoinbool = true;
    open();
    EXPECT_FALSE(ZirePlayUI::doublecoinbool);
    // The level's finish zone starts the run's coins at 0 when it is laid out.
    EXPECT_EQ(s().getInt(keys::coins), 0);
    // The coins are stored after open() because laying out the level writes 0 over them.
    s().setInt(keys::coins, 25);
    ui().cointextupdate();
    EXPECT_EQ(ui().coins->text, "25");
    EXPECT_EQ(ui().coinsfinal->text, "25");
    ui().cashupdate();
    // These labels stay at 0 while 25 coins are stored, so cashupdate() does not take its figure
    // from the coins key.
    EXPECT_EQ(ui().t1->text, "2x 0");
    EXPECT_EQ(ui().t2->text, "2x 0");
    ui().doubleupCoin();
    EXPECT_EQ(ads.calls(), std::vector<std::string>{"rewarded:6"});
    EXPECT_TRUE(PlayFlags::doublecoinbool);
}

TEST_F(Play, ResetMovesTheCarOfTheModeOntoTheResetPoint) {
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        s().setInt(keys::mode, mode);
        open();
        // The index is set directly instead of through the garage. Reset() uses it in the car list
        // of the current mode, CarModle2 for mode 1 and CarModle for mode 0.
        ui().ModleNum = 3;
        ui().dummy->transform().setPosition({5, 70, -3});
        ui().dummy->transform().setEulerAngles({0, 90, 0});
        eng::Vec3 garageBefore = ui().CarModle[3]->transform().position();
        ui().Reset();
        auto& moved = mode == 1 ? ui().CarModle2[3] : ui().CarModle[3];
        EXPECT_LT(glm::distance(moved->transform().position(), eng::Vec3(5, 70, -3)), 1e-4f);
        EXPECT_NEAR(moved->transform().eulerAngles().y, 90.0f, 1e-3f);
        if (mode == 1) {
            // Both lists have a model 3, so this catches a reset that moves the other mode's car
            // as well.
            EXPECT_EQ(ui().CarModle[3]->transform().position(), garageBefore);
        }
    }
}

}  // namespace

namespace {

using playtest::Play;

// The vehicles, the revive point and the reset point start at the laid-out level's spawn pose.
TEST_F(Play, EveryModeStartsItsCarsAtTheLevelsSpawn) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, 1);
        open();
        const auto& list = mode == 0 ? ui().levels : mode == 1 ? ui().levels2 : ui().levels3;
        const auto* info = list[1]->getComponent<content::LevelInfo>();
        ASSERT_NE(info, nullptr);
        const eng::Vec3 spawn = info->start.position;
        // Height is dropped because the vehicles and points sit at their own heights above the
        // spawn; only the place on the ground has to match.
        auto flat = [](eng::Vec3 v) { return eng::Vec3(v.x, 0, v.z); };
        EXPECT_LT(glm::distance(flat(ui().bikes->transform().position()), flat(spawn)), 1e-3f);
        EXPECT_LT(glm::distance(flat(ui().CarModle2[0]->transform().position()), flat(spawn)), 1e-3f);
        // The reset point rides where a revive puts the car, 20 m above the revive point.
        EXPECT_LT(glm::distance(ui().dummy->transform().position(),
                                ui().position->transform().position() + eng::Vec3(0, 20, 0)),
                  1e-3f);
        EXPECT_LT(glm::distance(flat(ui().dummy->transform().position()), flat(spawn)), 1e-3f);
        EXPECT_GT(ui().dummy->transform().position().y, spawn.y);  // a car's height above the road
        // The level's yaw is brought into 0 to 360 before comparing: -90 becomes 270, and 90
        // becomes 450 and then 90 again.
        EXPECT_NEAR(ui().position->transform().eulerAngles().y, std::fmod(info->start.yaw + 360.0f, 360.0f),
                    1e-2f);
        // Comparing two booleans checks both directions: the helicopter has no parent in mode 0
        // and must still have one in modes 1 and 2.
        EXPECT_EQ(ui().helicopterani->parent() == nullptr, mode == 0);  // released by the bikes' placement
        // The shown car rests on the road rather than falling.
        frames(60);
        eng::GameObject* car = e.findWithTag("Player");
        ASSERT_NE(car, nullptr);
        // The band from 0.2 to 1.3 m catches a car sunk into the road as well as one left hanging.
        // A car with no road under it would be metres below after this second.
        EXPECT_GT(car->transform().position().y, spawn.y + 0.2f);
        EXPECT_LT(car->transform().position().y, spawn.y + 1.3f);
    }
}

}  // namespace

namespace {

using playtest::Play;
namespace fs = std::filesystem;

// A level file that does not fit is left out; the scene loads with the others and that level lays
// out nothing.
TEST_F(Play, BrokenLevelFileIsLeftOutAndTheOtherLevelsStillPlay) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path assets = fs::temp_directory_path() / ("sky_assets_" + std::to_string(::getpid()));
    fs::create_directories(assets / "levels");
    for (const auto& f : fs::directory_iterator(fs::path(SKY_SOURCE_DIR) / "assets/levels"))
        fs::copy_file(f.path(), assets / "levels" / f.path().filename());
    // SKY_ASSETS points the scene at this folder in place of the source assets, so the car data is
    // copied along with the levels.
    fs::copy_file(fs::path(SKY_SOURCE_DIR) / "assets/cars.json", assets / "cars.json");
    // This overwrites the good copy with a file that has no start. The unnamed stream is closed at
    // the end of the statement, so the text is on disk before open() reads it.
    std::ofstream(assets / "levels/duda_1.json") << R"({"format": 1, "mode": 0, "index": 1, "pieces": []})";
    ::setenv("SKY_ASSETS", assets.c_str(), 1);
    s().setInt(keys::level_number, 1);
    open();
    ::unsetenv("SKY_ASSETS");
    fs::remove_all(assets);
    EXPECT_TRUE(logged((assets / "levels/duda_1.json").string() + ": start: is missing (level left out)"));
    // The broken level keeps its slot as a null entry, so the others do not shift: index 2 is
    // still level 2. The size is asserted first because the next lines index the list.
    ASSERT_EQ(ui().levels.size(), 10u);
    EXPECT_FALSE(ui().levels[1]);
    EXPECT_TRUE(ui().levels[2]);
    EXPECT_EQ(shown(ui().levels), -1);
    EXPECT_EQ(shown(ui().CarModle), 0);
    // A short notice with Home, instead of an empty world to fall through.
    EXPECT_TRUE(obj("PlayCanvas/LevelMissing").activeSelf());
    EXPECT_TRUE(logged("level not available: mode 0 level 1"));
    EXPECT_FALSE(click("PlayCanvas/CarSelectionPanel/Select")) << "no run starts in an empty world";
    EXPECT_TRUE(click("PlayCanvas/LevelMissing/Home"));
    frames(1);
    EXPECT_EQ(menuLoads, 1);
    // The null slot must not be used anywhere between loading and going home; a use would show in
    // the log as a missing reference.
    for (const auto& l : e.log().lines()) EXPECT_EQ(l.find("MissingReference"), std::string::npos) << l;
}

}  // namespace

TEST_F(Play, EscapeOrPPausesAndResumesAndLosingFocusPausesOnlyWhileDriving) {
    open();
    // In the garage neither the keys nor a lost focus pause anything.
    e.input().pressKey(eng::Key::Escape);
    e.setFocused(false);
    frames(2);  // the key goes down and up again
    EXPECT_EQ(e.timeScale(), 1.0f);
    e.setFocused(true);
    click("PlayCanvas/CarSelectionPanel/Select");
    e.input().pressKey(eng::Key::Escape);
    frames(2);
    EXPECT_EQ(e.timeScale(), 0.001f);
    EXPECT_TRUE(ui().PausePanel->activeSelf());
    e.input().pressKey(eng::Key::P);
    frames(2);
    EXPECT_EQ(e.timeScale(), 1.0f);
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    e.setFocused(false);
    // No frame runs between losing focus and this check, so the pause has to happen inside
    // setFocused() itself.
    EXPECT_TRUE(ui().PausePanel->activeSelf());
    // Coming back leaves the run paused until the player resumes.
    e.setFocused(true);
    // One frame gives an automatic resume the chance to show itself before the panel is checked
    // again.
    frames(1);
    EXPECT_TRUE(ui().PausePanel->activeSelf());
}

// The play scene is laid out for a screen held sideways. Held upright the turn panel covers it and
// a run waits; turned back, the run goes on by itself, but a run the player paused stays paused.
TEST_F(Play, HeldUprightTheTurnPanelPausesARunAndTurningBackResumesIt) {
    open();
    auto& screen = e.recordingGui();
    eng::GameObject& turn = obj("TurnCanvas/TurnPhone");
    screen.setSize(360, 800);
    frames(2);
    EXPECT_TRUE(turn.activeSelf());
    EXPECT_EQ(e.timeScale(), 1.0f) << "the garage has nothing to pause";
    screen.setSize(800, 360);
    frames(1);
    EXPECT_FALSE(turn.activeSelf());
    click("PlayCanvas/CarSelectionPanel/Select");
    screen.setSize(412, 915);
    frames(1);
    EXPECT_TRUE(turn.activeSelf());
    EXPECT_EQ(e.timeScale(), 0.001f);
    EXPECT_TRUE(ui().PausePanel->activeSelf());
    // A key under the panel does not start the run again.
    e.input().pressKey(eng::Key::Escape);
    frames(2);
    EXPECT_EQ(e.timeScale(), 0.001f);
    screen.setSize(915, 412);
    frames(1);
    EXPECT_FALSE(turn.activeSelf());
    EXPECT_EQ(e.timeScale(), 1.0f);
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeInHierarchy());
    // Here the player's pause comes before the turn, so the controller must remember who paused.
    // Resuming whenever the screen turns back would pass the first half of this test and fail
    // here.
    ui().OnPause();
    screen.setSize(360, 800);
    frames(1);
    screen.setSize(800, 360);
    frames(1);
    EXPECT_TRUE(ui().PausePanel->activeSelf()) << "paused by the player, not by the turn";
    EXPECT_EQ(e.timeScale(), 0.001f);
}
