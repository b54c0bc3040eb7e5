#pragma once
// ZirePlayUI: the play scene's controller. It starts the level run (time, sound, the chosen car, the
// cash label, the stored level's layout), serves the play screen's buttons and the garage, and is
// reached by the failure controller, the checkpoints and the vehicle's trigger handler through its
// two class-wide slots. The garage operations live in game/garage/garage.cpp, the layouts in
// level_layouts.cpp; all are members of this one class because the scene's buttons name them so.
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"
#include "game/play/play_flags.h"

class ZirePlayUI : public eng::Behaviour<ZirePlayUI> {
public:
    static constexpr const char* kName = "ZirePlayUI";
    using ObjRef = eng::Ref<eng::GameObject>;
    using ObjList = std::vector<ObjRef>;

    // Class-wide: the live controller (both slots always name the same one) and the flags that
    // outlive a scene, shared with the menu through PlayFlags.
    static inline eng::Ref<ZirePlayUI> instance;
    static inline eng::Ref<ZirePlayUI> inst;
    static inline bool& isnextClick = PlayFlags::isnextClick;        ///< left a finished level through Next
    static inline bool& tfunction = PlayFlags::tfunction;            ///< the settings drawer is open
    static inline bool& doublecoinbool = PlayFlags::doublecoinbool;  ///< a double-coins video was asked for

    // Driving screen (scene-set).
    ObjRef carCanvas, carControlsPanel, PausePanel;
    eng::Ref<eng::Text> cash, coins, coinsfinal, t1, t2;
    eng::Ref<eng::Animator> uianim;
    ObjRef gpsound;
    ObjRef dummy;  ///< reset point for Reset
    ObjList CarModle, CarModle2;
    // Designer overrides of the stored level and mode.
    bool levelset = false;
    int level_numb = 0;
    bool env_numb = false;
    int env_numb1 = 0;

    // Level layouts (scene-set).
    ObjList levels, levels2, levels3;
    ObjRef bbase, wateredd, bikes, bikepos, helicopterani;

    // Garage (scene-set).
    ObjRef CarSelectionPanel, carscam, carCamera, buybtn, Selectbtn, LockImage;
    eng::Ref<eng::Text> CashRequired;
    ObjRef PurchasedText, LowCashText, helicopter;

    // The end of a mode: shown by Next after the mode's last level, in place of a reload onto a
    // level that does not exist (scene-set).
    ObjRef ModeCompletePanel;
    ObjRef DoubleCoinsBtn;  ///< the complete panel's 2x button, gone once the reward was doubled

    // Used by the failure controller and the checkpoints through the slots.
    ObjRef position;  ///< revive point
    bool rslider = false;
    int fail = 0;
    ObjRef revie1, revie2;
    eng::Ref<eng::Text> revievetxt;

    // State.
    int ModleNum = 0;     ///< model shown in the garage and driven in the level
    int playedLevel = 0;  ///< the level this run laid out, which the complete panel's Restart replays

    void describe(eng::Describer& d) override;

    // Lifecycle.
    void awake() override;
    void onEnable() override;
    void start() override;

    // Play screen.
    void OnPause();
    void OnResume();
    void OnRestart();
    void OnCompleteRestart();
    void OnNext();
    void OnHome();
    void toglee();
    void doubleupCoin();
    void cashupdate();
    void startgpsound();
    void cointextupdate();
    void Reset();
    /// A double-coins video was watched to the end: pays the run's reward once more, once per run.
    void doubleCoinsWatched();

    /// True when the stored level is one past the last track of the stored mode (its last level was
    /// finished); false for an unknown mode or a mode with no tracks.
    bool modeFinished();
    /// The mode complete panel in place of the complete panel.
    void showModeComplete();

    // Layouts.
    void MegaRampsLvls();
    void ImposibleTrackslvls();
    void deadlytrackslvl();
    void bikeposset();

    // Garage.
    void CarCheck();
    void NextModleBtn();
    void PreviousModleBtn();
    void buyCars();
    void textoff();
    void ModleSelctionBtn();
    void cameraReverse();
    /// The garage's Back: the menu on the level choice of the stored mode.
    void garageBack();

    /// The car in play: CarModle2[ModleNum] in modes 1 and 2, CarModle[ModleNum] otherwise.
    eng::GameObject& currentCar();

private:
    void restartWith(int analyticsOffset);
    const ObjList* modeLevels(int mode) const;
    bool coinsDoubled = false;
    eng::Routine gpsoundRoutine();
    eng::Routine NextCar();
    eng::Routine PreviousCar();
};
