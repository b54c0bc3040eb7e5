/*
 * Runs the real menu scene and checks what a start, a click or a stored value leaves in the
 * settings, the log, the recording fakes and the panels. Stored values and flags go in first,
 * because open() builds the scene and runs the first frame, in which the menu reads them. Tests
 * that loop over rows keep one engine and one settings file, so stored values carry over from row
 * to row while the scene is loaded afresh; objects are therefore looked up again after open().
 * PlayFlags and content::sceneOptions() are shared by the whole process, so a change to them
 * outlasts the scene.
 */
#include <cmath>
#include <cstdint>

#include "engine/graphics/graphics.h"
#include "game/keys.h"
#include "services/store/store_addresses.h"
#include "tests/game/menu_fixture.h"
#include "tests/game/sight_line.h"

using namespace menutest;

namespace {

TEST_F(Menu, FreshInstallOpensLevelOneOfEachModeTurnsSoundOnAndAsksForAName) {
    open();
    // Nothing is stored yet, so progress reads as 0 and just the first button of the list is open.
    // openCount also fails the test when a later button is open or a lock does not match its
    // button.
    EXPECT_EQ(openCount(hci().LevelNum, hci().Rampslevelsimg), 1);
    EXPECT_EQ(openCount(hci().levelnum2, hci().stuntsimg), 1);
    EXPECT_EQ(openCount(hci().levelnum3, hci().deadlyimg), 1);
    EXPECT_FALSE(hci().modeimpossible->interactable);
    EXPECT_FALSE(hci().modedeadly->interactable);
    EXPECT_TRUE(hci().textimpossible->activeSelf());
    EXPECT_TRUE(hci().textdeadly->activeSelf());
    EXPECT_EQ(s().getFloat(keys::sound), 1.0f);
    EXPECT_EQ(s().getInt(keys::First), 1);
    EXPECT_EQ(e->audio().listenerVolume(), 1.0f);
    EXPECT_EQ(e->timeScale(), 1.0f);
    // activeInHierarchy also needs the parents to be active, so the panel is really on screen and
    // not merely switched on.
    EXPECT_TRUE(hci().avatar->activeInHierarchy());
    EXPECT_TRUE(hci().MainPanel->activeSelf());
    EXPECT_EQ(hci().Cashin->text, "0");
    // logged() compares whole lines. The number at the end is the stored progress, here the 0 of
    // an unwritten key.
    EXPECT_TRUE(logged("level_1___0"));
    EXPECT_TRUE(logged("0unlock value"));

    // The second start keeps the stored switch and does not ask again.
    restart();
    EXPECT_FALSE(hci().avatar->activeSelf());
}

TEST_F(Menu, StoredProgressOpensLevelsAndModes) {
    struct Row {
        int compare, compare2, compare3;
        int open1, open2, open3;
        bool impossible, deadly;
    };
    // Open buttons are progress + 1, held between 1 and 10: 4 opens 5, 99 opens 10 and -3 opens 1.
    // A later mode opens once the mode before it reaches 5, so 4 leaves Impossible shut and 5
    // opens it. The INT32_MAX rows matter because adding 1 to that value before limiting it would
    // overflow.
    const Row rows[] = {
        {4, 0, 0, 5, 1, 1, false, false},
        {5, 0, 0, 6, 1, 1, true, false},
        {10, 3, 10, 10, 4, 10, true, false},  // last level finished: every button, later modes still opened
        {10, 10, 2, 10, 10, 3, true, true},
        {0, 5, 0, 1, 6, 1, false, true},  // Deadly follows Impossible progress only
        {99, 0, 0, 10, 1, 1, true, false},
        // A value below 0 never came from a finish: level 1 of the mode stays playable.
        {-3, 0, 1, 1, 1, 2, false, false},
        {-1, -1, -1, 1, 1, 1, false, false},
        {INT32_MIN, INT32_MIN, INT32_MIN, 1, 1, 1, false, false},
        {INT32_MAX, INT32_MIN, INT32_MAX, 10, 1, 10, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.compare << "/" << r.compare2 << "/" << r.compare3);
        s().setInt(keys::compare, r.compare);
        s().setInt(keys::compare2, r.compare2);
        s().setInt(keys::compare3, r.compare3);
        s().setInt(keys::cashin, 1234);
        // The values must be stored before this call; the counts below come from the scene it
        // builds.
        open();
        EXPECT_EQ(openCount(hci().LevelNum, hci().Rampslevelsimg), r.open1);
        EXPECT_EQ(openCount(hci().levelnum2, hci().stuntsimg), r.open2);
        EXPECT_EQ(openCount(hci().levelnum3, hci().deadlyimg), r.open3);
        EXPECT_EQ(hci().modeimpossible->interactable, r.impossible);
        EXPECT_EQ(hci().textimpossible->activeSelf(), !r.impossible);
        EXPECT_EQ(hci().modedeadly->interactable, r.deadly);
        EXPECT_EQ(hci().textdeadly->activeSelf(), !r.deadly);
        EXPECT_EQ(hci().Cashin->text, "1234");
        EXPECT_TRUE(logged("level_1___" + std::to_string(r.compare)));
        EXPECT_TRUE(logged("level_1___" + std::to_string(r.compare2)));
        // The second mode's progress leads this line: the row 10/3/10 expects "3unlock value".
        EXPECT_TRUE(logged(std::to_string(r.compare2) + "unlock value"));
    }
}

TEST_F(Menu, LevelButtonsStoreTheLevelAndReportItsId) {
    struct Row {
        const char* modeButton;
        const char* panel;
        int level;  // 0-based
        int mode;
        const char* event;
    };
    // The reported id is 1-based and shared by the first two modes, level + 1, while Deadly counts
    // on from 20: level 3 gives 4 in the first two and 24 in Deadly, level 9 gives 30.
    const Row rows[] = {
        {"DudaDera", "Ramptrack", 0, 0, "level_started_level_select_1"},
        {"DudaDera", "Ramptrack", 9, 0, "level_started_level_select_10"},
        {"Impossible", "Impossibletrack", 3, 1, "level_started_level_select_4"},
        {"Impossible", "Impossibletrack", 9, 1, "level_started_level_select_10"},
        {"Deadly", "deadlylvlpanel", 3, 2, "level_started_level_select_24"},
        {"Deadly", "deadlylvlpanel", 9, 2, "level_started_level_select_30"},
    };
    // Progress 9 opens all ten buttons of a list and is past the 5 that opens the next mode, so no
    // click below meets a lock.
    s().setInt(keys::compare, 9);
    s().setInt(keys::compare2, 9);
    s().setInt(keys::compare3, 9);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.event);
        // The row before ended with its panels hidden and the bar running; loading the scene again
        // gives this one a fresh main panel.
        open();
        analytics.list.clear();
        ASSERT_TRUE(click("Canvas/MainPanel/Play"));
        ASSERT_TRUE(click(std::string("Canvas/modeSelection/") + r.modeButton));
        EXPECT_EQ(s().getInt(keys::mode), r.mode);
        EXPECT_FALSE(obj("Canvas/modeSelection").activeSelf());
        // Object names count from 1 and the stored level from 0: level 9 is the button Level10 and
        // is stored as 9.
        ASSERT_TRUE(click(std::string("Canvas/") + r.panel + "/Levels/Level" + std::to_string(r.level + 1)));
        EXPECT_EQ(s().getInt(keys::level_number), r.level);
        // Comparing the whole list also proves that Play and the mode button reported nothing.
        EXPECT_EQ(analytics.list, std::vector<std::string>{r.event});
        EXPECT_FALSE(hci().Ramptrack->activeSelf());
        EXPECT_FALSE(hci().Impossibletrack->activeSelf());
        EXPECT_FALSE(hci().deadlylvlpanel->activeSelf());
        EXPECT_TRUE(hci().LoadingPanel->activeSelf());
        EXPECT_TRUE(hci().loading());
    }
    // A mode the game does not know reports nothing.
    open();
    analytics.list.clear();
    s().setInt(keys::mode, 3);
    // Called directly, since none of the mode buttons used above stores mode 3. The level is still
    // stored; just the report is left out.
    hci().LevelSelection(2);
    EXPECT_EQ(s().getInt(keys::level_number), 2);
    EXPECT_TRUE(analytics.list.empty());
}

TEST_F(Menu, LoadingBarRunsFiveSecondsThenLoadsThePlaySceneOnce) {
    open();
    ASSERT_TRUE(click("Canvas/MainPanel/Play"));
    ASSERT_TRUE(click("Canvas/modeSelection/DudaDera"));
    ASSERT_TRUE(click("Canvas/Ramptrack/Levels/Level1"));
    // Locked and hidden: nothing else can be chosen while the bar runs.
    EXPECT_FALSE(click("Canvas/Ramptrack/Levels/Level1"));
    EXPECT_FALSE(click("Canvas/Ramptrack/Levels/Level2"));
    e->advance(2.5);
    // Half of the five seconds gives 10, which is 4 per second, so the tolerance of 0.1 allows
    // about 0.025 s.
    EXPECT_NEAR(hci().loadingbar->value(), 10.0f, 0.1f);
    e->advance(2.4);
    EXPECT_EQ(e->sceneName(), "User");
    // 2.5 + 2.4 = 4.9 s was still short of the end; this step reaches 5.1 s.
    e->advance(0.2);
    EXPECT_EQ(e->sceneName(), "PlayMenu");
    e->advance(1.0);
    // The extra second would show a second load, as the fixture's scene builder counts each one.
    EXPECT_EQ(playLoads, 1);
}

TEST_F(Menu, LoadingBarFollowsScaledTime) {
    open();
    s().setInt(keys::mode, 0);
    hci().LevelSelection(0);
    e->setTimeScale(0.5f);
    // At half speed 9.8 s of advance are 4.9 s for the bar; the 0.3 s after it make 5.05 s.
    e->advance(9.8);
    EXPECT_EQ(e->sceneName(), "User");
    e->advance(0.3);
    EXPECT_EQ(e->sceneName(), "PlayMenu");
}

TEST_F(Menu, SoundSwitchReadsTheStoredValueNotTheListener) {
    // With First already stored the start keeps the stored 0; a first start would turn the sound
    // on.
    s().setInt(keys::First, 1);
    s().setFloat(keys::sound, 0.0f);
    open();
    EXPECT_EQ(e->audio().listenerVolume(), 0.0f);
    EXPECT_FALSE(hci().avatar->activeSelf());
    EXPECT_TRUE(hci().soundonbtnb->activeSelf());
    EXPECT_FALSE(hci().soundoffbtn->activeSelf());

    // The listener now disagrees with the stored 0. A switch that went by the listener would take
    // the sound for on and turn it off.
    e->audio().setListenerVolume(1.0f);  // something else turned the listener up
    ASSERT_TRUE(click("Canvas/MainPanel/SoundOn"));
    EXPECT_EQ(s().getFloat(keys::sound), 1.0f);
    EXPECT_EQ(e->audio().listenerVolume(), 1.0f);
    EXPECT_TRUE(hci().soundoffbtn->activeSelf());
    EXPECT_FALSE(hci().soundonbtnb->activeSelf());

    ASSERT_TRUE(click("Canvas/MainPanel/SoundOff"));
    EXPECT_EQ(s().getFloat(keys::sound), 0.0f);
    EXPECT_EQ(e->audio().listenerVolume(), 0.0f);
    EXPECT_TRUE(hci().soundonbtnb->activeSelf());

    // Entering the menu again leaves the two buttons to the scene; only the volume follows.
    hci().soundonbtnb->setActive(false);
    // Both buttons now show the opposite of the stored silence, so a start() that set them would
    // be noticed. It is called directly because a reload would build new buttons.
    hci().soundoffbtn->setActive(true);
    hci().start();
    EXPECT_FALSE(hci().soundonbtnb->activeSelf());
    EXPECT_TRUE(hci().soundoffbtn->activeSelf());
    EXPECT_EQ(e->audio().listenerVolume(), 0.0f);
}

// A damaged file may hold any float: one that is not a number reads as never written, silence.
TEST_F(Menu, AStoredSoundThatIsNotANumberPlaysSilent) {
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        s().setInt(keys::First, 1);
        s().setFloat(keys::sound, bad);
        open();
        EXPECT_EQ(e->audio().listenerVolume(), 0.0f) << bad;
        e->audio().setListenerVolume(std::nanf(""));  // nor does the mixer take one from anywhere else
        // NaN compares unequal even to 0, so this equality fails if the mixer took it.
        EXPECT_EQ(e->audio().listenerVolume(), 0.0f);
    }
}

TEST_F(Menu, NextFromAFinishedLevelOpensTheStoredModesLevelPanel) {
    struct Row {
        int mode;
        const char* panel;  // null: none
    };
    // The panel follows the stored mode and not the progress: nothing is finished here, yet mode 1
    // opens its panel. Mode 7 hides the main panel and opens none.
    const Row rows[] = {{0, "Ramptrack"}, {1, "Impossibletrack"}, {2, "deadlylvlpanel"}, {7, nullptr}};
    for (const Row& r : rows) {
        PlayFlags::isnextClick = true;
        s().setInt(keys::mode, r.mode);
        open();
        EXPECT_FALSE(hci().MainPanel->activeSelf()) << r.mode;
        // r.panel is tested before the comparison because building a std::string from null is
        // undefined.
        for (const char* p : {"Ramptrack", "Impossibletrack", "deadlylvlpanel"})
            EXPECT_EQ(obj(std::string("Canvas/") + p).activeSelf(), r.panel && std::string(p) == r.panel)
                << r.mode;
    }
    PlayFlags::isnextClick = false;
    open();
    EXPECT_TRUE(hci().MainPanel->activeSelf());
    EXPECT_FALSE(hci().Ramptrack->activeSelf());

    // The garage's Back opens the level choice once; the next visit starts on the main panel.
    PlayFlags::levelChoice = true;
    s().setInt(keys::mode, 1);
    open();
    EXPECT_TRUE(hci().Impossibletrack->activeSelf());
    EXPECT_FALSE(hci().MainPanel->activeSelf());
    EXPECT_FALSE(PlayFlags::levelChoice);
    open();
    EXPECT_TRUE(hci().MainPanel->activeSelf());
}

TEST_F(Menu, PanelsBackAndQuit) {
    s().setInt(keys::First, 1);
    open();
    ASSERT_TRUE(click("Canvas/MainPanel/Play"));
    EXPECT_FALSE(hci().MainPanel->activeSelf());
    ASSERT_TRUE(click("Canvas/modeSelection/Back"));
    EXPECT_TRUE(hci().MainPanel->activeSelf());
    EXPECT_FALSE(hci().modeSelection->activeSelf());
    // Locked modes do not react.
    ASSERT_TRUE(click("Canvas/MainPanel/Play"));
    // The mode panel is showing, so the refusal comes from the lock and not from a hidden button.
    EXPECT_FALSE(click("Canvas/modeSelection/Impossible"));
    EXPECT_FALSE(click("Canvas/modeSelection/Deadly"));
    ASSERT_TRUE(click("Canvas/modeSelection/DudaDera"));
    ASSERT_TRUE(click("Canvas/Ramptrack/Back"));
    EXPECT_TRUE(hci().modeSelection->activeSelf());
    EXPECT_FALSE(hci().Ramptrack->activeSelf());
    ASSERT_TRUE(click("Canvas/modeSelection/Back"));

    ASSERT_TRUE(click("Canvas/MainPanel/Quit"));
    EXPECT_TRUE(hci().QuitPanel->activeSelf());
    EXPECT_FALSE(hci().MainPanel->activeSelf());
    ASSERT_TRUE(click("Canvas/QuitPanel/No"));
    EXPECT_FALSE(hci().QuitPanel->activeSelf());
    EXPECT_TRUE(hci().MainPanel->activeSelf());
    EXPECT_FALSE(e->quitRequested());
    ASSERT_TRUE(click("Canvas/MainPanel/Quit"));
    ASSERT_TRUE(click("Canvas/QuitPanel/Yes"));
    // Yes just raises a request on the engine, which lives on, so the test can still read it.
    EXPECT_TRUE(e->quitRequested());
}

// A browser tab cannot be closed by its page: there the menu has no Quit to press.
TEST_F(Menu, NoQuitWhereTheGameCannotQuit) {
    s().setInt(keys::First, 1);
    // The option counts while the scene is being built, so it is set before open() and put back
    // straight after for later tests.
    content::sceneOptions().canQuit = false;
    open();
    content::sceneOptions().canQuit = true;
    EXPECT_EQ(e->find("Canvas/MainPanel/Quit"), nullptr);
    // Play still answers, so the missing Quit is not due to a missing main panel.
    EXPECT_TRUE(click("Canvas/MainPanel/Play"));
}

TEST_F(Menu, StorePagesComeFromSettingsWithDefaults) {
    open();
    ASSERT_TRUE(click("Canvas/MainPanel/RateUs"));
    ASSERT_TRUE(click("Canvas/MainPanel/MoreApps"));
    // Written with the menu already open: the addresses are read at the click, not at the start.
    s().setString(keys::rateUsUrl, "https://example.org/rate");
    s().setString(keys::moreAppsUrl, "https://example.org/more");
    ASSERT_TRUE(click("Canvas/MainPanel/RateUs"));
    ASSERT_TRUE(click("Canvas/MainPanel/MoreApps"));
    EXPECT_EQ(store.opened(),
              (std::vector<std::string>{services::addresses::kRateUs, services::addresses::kMoreApps,
                                        "https://example.org/rate", "https://example.org/more"}));
}

TEST_F(Menu, ShowroomAndOverlay) {
    s().setInt(keys::MNum, 4);
    open();
    auto* cam = e->findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->getComponent<eng::Camera>()->fieldOfView, 60.0f);
    EXPECT_NE(e->find("Showroom/Turntable/ShowroomCar/Body"), nullptr);
    // obj() also finds a hidden root object, which find() does not return.
    EXPECT_FALSE(obj("FPS").activeSelf());
    content::sceneOptions().showFps = true;
    open();
    EXPECT_TRUE(obj("FPS").activeSelf());
    frames(2);
    ASSERT_EQ(e->recordingGui().labels().size(), 1u);
    content::sceneOptions().showFps = false;
}

// The menu's camera circles the turntable (drifting, or dragged round by the player): no ramp, sign,
// windmill or loop of the showroom may stand between it and the car at any angle. The lamps by the
// turntable are thin posts and may.
TEST_F(Menu, NothingOfTheShowroomHidesTheCarFromTheOrbitingCamera) {
    open();
    eng::GameObject* cam = e->findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    const eng::Vec3 car =
        obj("Showroom/Turntable/ShowroomCar").transform().position() + eng::Vec3(0, 0.6f, 0);
    // Gathers the visible meshes under Showroom/. rfind(prefix, 0) == 0 means "starts with"; the
    // turntable carries the car itself.
    std::vector<eng::GameObject*> shapes;
    for (const auto& o : e->objects()) {
        if (!o->getComponent<eng::MeshRenderer>() || !o->activeInHierarchy()) continue;
        std::string path = o->path();
        if (path.rfind("Showroom/", 0) != 0 || path.rfind("Showroom/Turntable", 0) == 0 ||
            path.rfind("Showroom/WarningLight", 0) == 0 || path == "Showroom/Ground")
            continue;
        shapes.push_back(o.get());
    }
    // Guards the loop below, which would pass without checking anything if renamed objects left
    // the list empty.
    ASSERT_GT(shapes.size(), 5u);
    const eng::Vec3 centre = e->find("Showroom/OrbitCentre")->transform().position();
    for (int deg = 0; deg < 360; deg += 5) {
        // The turns add up and come before the check: the pass labelled 0 looks from 5 degrees,
        // and the last of the 72 from the starting point again. No frame runs in between, so the
        // menu's own camera movement does not interfere.
        cam->transform().rotateAround(centre, eng::kUp, 5);
        eng::Vec3 from = cam->transform().position();
        for (auto* g : shapes) EXPECT_FALSE(sighttest::blocks(*g, from, car)) << g->path() << " at " << deg;
    }
}

}  // namespace
