#pragma once
// ZireParkingbarScrip: the finish-zone controller of a level. The player's vehicle entering its
// zone (or the trigger handler meeting an alternative finish) starts the finish sequence: the
// controls go, three bonus bars fill one after another, the complete panel comes, the reward is
// paid once, the next level is recorded as open and the cash is counted up on the panel.
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"

class ZireParkingbarScrip : public eng::Behaviour<ZireParkingbarScrip> {
public:
    static constexpr const char* kName = "ZireParkingbarScrip";
    using ObjRef = eng::Ref<eng::GameObject>;

    /// The live finish-zone controller: the last one whose object became active.
    static inline eng::Ref<ZireParkingbarScrip> inst;

    // Scene-set.
    ObjRef CompletePanel, PointsPanel, carControlsPanel;
    eng::Ref<eng::Slider> TimeSlider, StuntsSlider, BonusSlider;  ///< maxima at least 100, 149, 49
    ObjRef winsound;  ///< plays the win sound once shown (Duda Dera tracks)
    ObjRef water;     ///< hidden on finishing a Deadly track
    ObjRef bikes;
    eng::Ref<eng::AudioSource> coins;  ///< the counter's tick
    eng::Ref<eng::Text> cashfinal;
    ObjRef completeadscall;  ///< shown when the count ends
    ObjRef ParkingBar;
    eng::Ref<eng::Slider> PBar;
    eng::Ref<eng::Animator> anim;

    // Targets of the three bars, drawn at start; the counter's shown value.
    int Timer = 0, stunter = 0, bonuser = 0;
    int coinstxt = 0;
    /// The finish sequence has started in this run (through this zone or an alternative finish).
    bool started = false;
    /// Further writes of this run's finish (the run's best time), made with the reward in one
    /// settings transaction so that a kill keeps all of them or none; run once, then dropped.
    std::function<void(eng::Settings&)> finishWrites;

    void describe(eng::Describer& d) override;

    void onEnable() override;
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    /// Starts the finish sequence.
    void completecond();

private:
    bool tslider = false, sslider = false, bslider = false;
    bool unlockL = true;  ///< the next level is not yet recorded in this run
    bool win = false;     ///< the reward is paid in this run

    /// Raises the bar towards its target by 1000 a second; true once it is there.
    bool fill(eng::Slider& bar, int target);
    void coinsani();
    eng::Routine Ddelay();
    eng::Routine completed();
};
