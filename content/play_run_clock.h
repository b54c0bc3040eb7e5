#pragma once
// The clock of a level run and its best time. It counts game time while the car in play has
// control (from the garage's Select; a pause counts a thousandth, as the game's clock does) and
// stops when the level's finish controller starts its sequence (the finish zone or an alternative
// finish). Then the run's time is offered as the level's best
// (keys::bestTimePrefix) and the completion panel shows it, with "NEW BEST" when it beat the old one.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

class ZirePlayUI;

namespace content {

class LevelProgress;

class RunClock : public eng::Behaviour<RunClock> {
public:
    static constexpr const char* kName = "RunClock";
    eng::Ref<ZirePlayUI> play;
    eng::Ref<LevelProgress> progress;
    eng::Ref<eng::Text> timeText;           ///< on the completion panel: the run's time and the best
    eng::Ref<eng::GameObject> newBestMark;  ///< shown when the run set a new best
    eng::Ref<eng::Text> medalText;          ///< on the completion panel: the run's medal

    float seconds = 0;      ///< game time of this run so far
    bool finished = false;  ///< the car reached the finish; the clock stopped
    bool newBest = false;
    int medal = 0;  ///< the run's play::Medal

    void describe(eng::Describer& d) override;
    void update() override;

private:
    void finish();
};

/// The car's centre, grown by `slack` m (sideways, up, along), lies within `zone`'s box collider.
bool within(const eng::GameObject& car, const eng::GameObject& zone, eng::Vec3 slack = {0, 1, 1});

}  // namespace content
