#pragma once
// The main menu of the "User" scene: main panel, mode selection, the three level panels, the
// loading bar into "PlayMenu", the sound switch, the quit confirmation and the two store links.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"

class ZireHCI : public eng::Behaviour<ZireHCI> {
public:
    static constexpr const char* kName = "ZireHCI";
    /// Value the loading bar runs up to before the play scene loads.
    static constexpr float kLoadingFull = 20.0f;
    /// Loading bar units per second of scaled time.
    static constexpr float kLoadingSpeed = 4.0f;

    // Panels.
    eng::Ref<eng::GameObject> MainPanel;
    eng::Ref<eng::GameObject> modeSelection;
    eng::Ref<eng::GameObject> Ramptrack;        ///< level panel of mode 0
    eng::Ref<eng::GameObject> Impossibletrack;  ///< level panel of mode 1
    eng::Ref<eng::GameObject> deadlylvlpanel;   ///< level panel of mode 2
    eng::Ref<eng::GameObject> LoadingPanel;
    eng::Ref<eng::GameObject> QuitPanel;
    eng::Ref<eng::GameObject> avatar;  ///< name and icon panel, shown at the first start

    // Level buttons and their lock marks, index = 0-based level number.
    std::vector<eng::Ref<eng::Button>> LevelNum;
    std::vector<eng::Ref<eng::GameObject>> Rampslevelsimg;
    std::vector<eng::Ref<eng::Button>> levelnum2;
    std::vector<eng::Ref<eng::GameObject>> stuntsimg;
    std::vector<eng::Ref<eng::Button>> levelnum3;
    std::vector<eng::Ref<eng::GameObject>> deadlyimg;

    // Mode buttons that start locked, and the captions over them.
    eng::Ref<eng::Button> modeimpossible;
    eng::Ref<eng::Button> modedeadly;
    eng::Ref<eng::GameObject> textimpossible;
    eng::Ref<eng::GameObject> textdeadly;

    eng::Ref<eng::Slider> loadingbar;  ///< range must reach 20
    eng::Ref<eng::Text> Cashin;
    eng::Ref<eng::GameObject> soundonbtnb;  ///< shown while sound is off
    eng::Ref<eng::GameObject> soundoffbtn;  ///< shown while sound is on

    /// The live menu controller.
    static inline eng::Ref<ZireHCI> inst;

    void describe(eng::Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

    // Button handlers.
    void OnPlay();
    void Rampstracks();
    void Impossibletracks();
    void deadlyTracks();
    void modebackbtn();
    void LevelBackbtn();
    void LevelSelection(int num);
    void soundfun();
    void OnQuit();
    void OnQuitYes();
    void OnQuitNo();
    void rateUs();
    void moreApps();

    eng::Routine Onload();

    bool loading() const { return isloading; }

private:
    /// Opens buttons 0..progress (0 for a value below 0) and hides their locks; never past the last entry.
    static void openLevels(std::vector<eng::Ref<eng::Button>>& buttons,
                           std::vector<eng::Ref<eng::GameObject>>& locks, int progress);
    void openStorePage(const char* key, const char* fallback);

    bool isloading = false;
};
