#pragma once
// Pplayer: the spike handler on the player's vehicle. Spikes end the run at once: the vehicle is
// blown back, the failure notice shows and, five seconds of game time later, the failure panel,
// with the game all but stopped. No revive is offered and nothing is reported.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"

class Pplayer : public eng::Behaviour<Pplayer> {
public:
    static constexpr const char* kName = "Pplayer";
    using ObjRef = eng::Ref<eng::GameObject>;

    // Scene-set.
    ObjRef FailPanel;
    ObjRef FailText;  ///< the failure notice
    ObjRef carControlsPanel;
    ObjRef blastobj;  ///< the blast effect

    static constexpr const char* kSpikeTag = "Sspikes";
    /// N for one physics step, world axes: up and hard back, whatever the vehicle's heading.
    static constexpr eng::Vec3 kBlast{0, 10000, -1000000};
    static constexpr float kPanelDelay = 5;  ///< s of scaled time from the contact to the panel
    static constexpr float kFailedTimeScale = 0.001f;

    void describe(eng::Describer& d) override;
    void onTriggerEnter(eng::Collider& other) override;

    eng::Routine levelFail();
};
