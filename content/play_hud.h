#pragma once
// The driving screen's readouts: the car's speed in km/h and the run's clock. They are refreshed a
// few times a second of real time, not every frame: the widget layer is drawn again only when a
// caption changes, and a digit that changes every frame is hard to read anyway.
#include <string>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

class ZirePlayUI;

namespace content {

class RunClock;

class DrivingReadout : public eng::Behaviour<DrivingReadout> {
public:
    static constexpr const char* kName = "DrivingReadout";
    eng::Ref<ZirePlayUI> play;
    eng::Ref<RunClock> clock;
    eng::Ref<eng::Text> speedText;  ///< whole km/h
    eng::Ref<eng::Text> timeText;   ///< m:ss.t
    float every = 0.1f;             ///< s of real time between refreshes

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void update() override;

private:
    void refresh();
    float since_ = 0;
    // What the labels were last formatted from, and the texts: formatted again only on a change.
    long kmh_ = -1, tenths_ = -1;
    std::string speed_, time_;
};

}  // namespace content
