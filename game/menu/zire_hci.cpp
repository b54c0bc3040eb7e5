/*
 * Runs the menu scene, from the stored progress to the request for the play scene. On waking it
 * publishes itself and opens the modes earned; on start it applies the settings, opens the levels
 * and picks the first panel. The button handlers then swap panels and write the chosen mode and
 * level to the settings, which is how the choice reaches the play scene. Choosing a level raises
 * isloading, update fills the bar while that flag is set, and Onload finally changes the scene.
 */
#include "game/menu/zire_hci.h"

#include <algorithm>
#include <string>

#include "engine/settings/settings.h"
#include "game/hooks/analytics_calls.h"
#include "game/keys.h"
#include "game/menu/mode_unlock.h"
#include "game/play/play_flags.h"
#include "services/hub.h"
#include "services/store/store_addresses.h"

namespace {
constexpr const char* kPlayScene = "PlayMenu";
}  // namespace

void ZireHCI::describe(eng::Describer& d) {
    d.field("MainPanel", MainPanel);
    d.field("modeSelection", modeSelection);
    d.field("Ramptrack", Ramptrack);
    d.field("Impossibletrack", Impossibletrack);
    d.field("deadlylvlpanel", deadlylvlpanel);
    d.field("LoadingPanel", LoadingPanel);
    d.field("QuitPanel", QuitPanel);
    d.field("avatar", avatar);
    d.field("LevelNum", LevelNum);
    d.field("Rampslevelsimg", Rampslevelsimg);
    d.field("levelnum2", levelnum2);
    d.field("stuntsimg", stuntsimg);
    d.field("levelnum3", levelnum3);
    d.field("deadlyimg", deadlyimg);
    d.field("modeimpossible", modeimpossible);
    d.field("modedeadly", modedeadly);
    d.field("textimpossible", textimpossible);
    d.field("textdeadly", textdeadly);
    d.field("loadingbar", loadingbar);
    d.field("Cashin", Cashin);
    d.field("soundonbtnb", soundonbtnb);
    d.field("soundoffbtn", soundoffbtn);
    d.field("isloading", isloading);
    d.field("inst", inst);
    d.handler("OnPlay", [this] { OnPlay(); });
    d.handler("Rampstracks", [this] { Rampstracks(); });
    d.handler("Impossibletracks", [this] { Impossibletracks(); });
    d.handler("deadlyTracks", [this] { deadlyTracks(); });
    d.handler("modebackbtn", [this] { modebackbtn(); });
    d.handler("LevelBackbtn", [this] { LevelBackbtn(); });
    d.handler("LevelSelection", std::function<void(int)>([this](int n) { LevelSelection(n); }));
    d.handler("soundfun", [this] { soundfun(); });
    d.handler("OnQuit", [this] { OnQuit(); });
    d.handler("OnQuitYes", [this] { OnQuitYes(); });
    d.handler("OnQuitNo", [this] { OnQuitNo(); });
    d.handler("rateUs", [this] { rateUs(); });
    d.handler("moreApps", [this] { moreApps(); });
}

void ZireHCI::awake() {
    auto& s = engine().settings();
    engine().log().info("level_1___" + std::to_string(s.getInt(keys::compare)));
    engine().log().info("level_1___" + std::to_string(s.getInt(keys::compare2)));
    inst = this;
    // Impossible opens after five Duda Dera levels, Deadly after five Impossible ones.
    if (menu::modeOpen(s, 1)) {
        // This step only opens. A mode still closed keeps whatever button state and text the scene
        // was built with.
        modeimpossible->interactable = true;
        textimpossible->setActive(false);
    }
    if (menu::modeOpen(s, 2)) {
        modedeadly->interactable = true;
        textdeadly->setActive(false);
    }
}

void ZireHCI::start() {
    auto& s = engine().settings();
    if (s.getInt(keys::First) == 0) {
        // Stored before the listener volume is read back below, so a first start plays at full
        // volume.
        s.setFloat(keys::sound, 1.0f);
        s.setInt(keys::First, 1);
        avatar->setActive(true);
    }
    engine().setTimeScale(1.0f);
    engine().audio().setListenerVolume(s.getFloat(keys::sound));
    Cashin->text = std::to_string(s.getInt(keys::cashin));

    // The same counters also open modes: compare at 5 opens Duda Dera levels 0 to 5 here and the
    // Impossible mode in awake.
    openLevels(LevelNum, Rampslevelsimg, s.getInt(keys::compare));
    engine().log().info(std::to_string(s.getInt(keys::compare2)) + "unlock value");
    openLevels(levelnum2, stuntsimg, s.getInt(keys::compare2));
    openLevels(levelnum3, deadlyimg, s.getInt(keys::compare3));

    // Either flag skips the main panel. The garage's back button raises levelChoice to return to
    // the level panel of the stored mode.
    const bool toLevels = PlayFlags::isnextClick || PlayFlags::levelChoice;
    PlayFlags::levelChoice = false;  // once: Home from the next run opens the main panel again
    if (toLevels) {
        MainPanel->setActive(false);
        switch (s.getInt(keys::mode)) {
            case 0:
                Ramptrack->setActive(true);
                break;
            case 1:
                Impossibletrack->setActive(true);
                break;
            case 2:
                deadlylvlpanel->setActive(true);
                break;
            default:
                break;
        }
    }
}

void ZireHCI::update() {
    if (!isloading) return;
    // The bar is a timer, not a measure of real loading: nothing is loaded until it is full. The
    // widget itself holds the progress, so there is no separate counter to keep in step.
    loadingbar->setValue(loadingbar->value() + kLoadingSpeed * engine().time().deltaTime);
    if (loadingbar->value() >= kLoadingFull) {
        // Cleared before the load starts, so the play scene is asked for once.
        isloading = false;
        startRoutine(Onload());
    }
}

// Handlers ----------------------------------------------------------------------------------

void ZireHCI::OnPlay() {
    MainPanel->setActive(false);
    modeSelection->setActive(true);
}

void ZireHCI::Rampstracks() {
    modeSelection->setActive(false);
    Ramptrack->setActive(true);
    // Stored on the tap, because LevelSelection reads the mode back from the settings to work out
    // the level id, and start uses it to choose a panel.
    engine().settings().setInt(keys::mode, 0);
}

void ZireHCI::Impossibletracks() {
    modeSelection->setActive(false);
    Impossibletrack->setActive(true);
    engine().settings().setInt(keys::mode, 1);
}

void ZireHCI::deadlyTracks() {
    engine().settings().setInt(keys::mode, 2);
    modeSelection->setActive(false);
    deadlylvlpanel->setActive(true);
}

void ZireHCI::modebackbtn() {
    MainPanel->setActive(true);
    modeSelection->setActive(false);
}

void ZireHCI::LevelBackbtn() {
    Ramptrack->setActive(false);
    Impossibletrack->setActive(false);
    deadlylvlpanel->setActive(false);
    modeSelection->setActive(true);
}

// Shared by the level buttons of all three modes, so num is the 0-based level within the stored
// mode. A mode handler must have stored the mode first.
void ZireHCI::LevelSelection(int num) {
    auto& s = engine().settings();
    s.setInt(keys::level_number, num);
    const int mode = s.getInt(keys::mode);
    // Level 4 of mode 0 is reported as 5, and level 0 of mode 2 as 21. Within modes 0 to 2 a
    // missing id is worth a warning; another mode has no ids at all and passes silently. Reporting
    // never holds up the load.
    if (auto id = hooks::levelId(mode, num))
        hooks::levelStarted(hooks::kLevelSelect, *id);
    else if (mode >= 0 && mode <= 2)
        engine().log().warn("level_select not reported: level " + std::to_string(num) + " has no level id");
    // All three are hidden, so the handler need not know which one was open.
    Impossibletrack->setActive(false);
    Ramptrack->setActive(false);
    deadlylvlpanel->setActive(false);
    LoadingPanel->setActive(true);
    // Hands over to update, which does nothing until this is set.
    isloading = true;
}

void ZireHCI::soundfun() {
    auto& s = engine().settings();
    // The exact comparison holds because this class stores only 1.0 and 0.0. Any other stored
    // value counts as on, so the next tap mutes it. The button called soundoffbtn is the one
    // visible while sound is on.
    if (s.getFloat(keys::sound) == 0.0f) {
        s.setFloat(keys::sound, 1.0f);
        soundoffbtn->setActive(true);
        soundonbtnb->setActive(false);
        engine().audio().setListenerVolume(1.0f);
    } else {
        s.setFloat(keys::sound, 0.0f);
        soundoffbtn->setActive(false);
        soundonbtnb->setActive(true);
        engine().audio().setListenerVolume(0.0f);
    }
}

void ZireHCI::OnQuit() {
    MainPanel->setActive(false);
    QuitPanel->setActive(true);
}

void ZireHCI::OnQuitYes() { engine().quit(); }

void ZireHCI::OnQuitNo() {
    QuitPanel->setActive(false);
    MainPanel->setActive(true);
}

void ZireHCI::rateUs() { openStorePage(keys::rateUsUrl, services::addresses::kRateUs); }

void ZireHCI::moreApps() { openStorePage(keys::moreAppsUrl, services::addresses::kMoreApps); }

// Routines ----------------------------------------------------------------------------------

eng::Routine ZireHCI::Onload() {
    // The wait suspends the routine, so the scene change happens when it resumes and not inside
    // the update call that started it.
    co_await eng::WaitSeconds{0.001};
    engine().loadScene(kPlayScene);
}

// Opens every level up to and including the progress index: 2 opens levels 0, 1 and 2. Levels
// beyond it are left as the scene has them.
void ZireHCI::openLevels(std::vector<eng::Ref<eng::Button>>& buttons,
                         std::vector<eng::Ref<eng::GameObject>>& locks, int progress) {
    // After the last level is finished the progress is one past the last button. A value below 0
    // was never written by a finish: it opens level 1 like a fresh store, never locks it.
    progress = std::max(progress, 0);
    for (int i = 0; i <= progress; ++i) {
        auto n = static_cast<std::size_t>(i);
        // The two lists may differ in length, so each is checked on its own and the loop ends once
        // both have run out. This also bounds the loop when the stored progress is huge.
        if (n >= buttons.size() && n >= locks.size()) break;
        if (n < buttons.size()) buttons[n]->interactable = true;
        if (n < locks.size()) locks[n]->setActive(false);
    }
}

// The settings may hold an address of their own under key; fallback is the built-in one. With no
// store service live the tap does nothing.
void ZireHCI::openStorePage(const char* key, const char* fallback) {
    std::string url = services::addresses::orDefault(engine().settings().getString(key), fallback);
    if (services::hub().store) services::hub().store->open(url);
}
