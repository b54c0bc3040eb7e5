#pragma once
// The play scene's track glue: the notices the track's markers show, and the helicopter drop-off
// whose approach flight is drawn from the level being played.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/animation.h"

namespace content {

/// On the flying helicopter, before its animation: each time it is shown it lays the approach
/// flight through the laid-out level's "start" and "off" triggers and puts the approach camera by
/// the drop point.
class DropOffFlight : public eng::Behaviour<DropOffFlight> {
public:
    static constexpr const char* kName = "DropOffFlight";
    eng::Ref<eng::LegacyAnimation> flight;
    eng::Ref<eng::GameObject> anicam;
    void describe(eng::Describer& d) override;
    void onEnable() override;
};

/// A camera that keeps turning to look at `target`.
class WatchCamera : public eng::Behaviour<WatchCamera> {
public:
    static constexpr const char* kName = "WatchCamera";
    eng::Ref<eng::GameObject> target;
    void describe(eng::Describer& d) override { d.field("target", target); }
    void lateUpdate() override;
};

}  // namespace content
