#pragma once
// The finish: the points and complete panels, the win sound, the coin pickup effect, and the
// finish-zone controller on every level's finish zone, wired to them.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

class ZirePlayUI;

namespace content {

/// Ends its object `seconds` of scaled time after it becomes active (the coin pickup effect).
class EndAfter : public eng::Behaviour<EndAfter> {
public:
    static constexpr const char* kName = "EndAfter";
    float seconds = 0.8f;
    void describe(eng::Describer& d) override { d.field("seconds", seconds); }
    void onEnable() override;
};

/// Tints the finish gate's banner once its Animator's "Paint" is set: the car has crossed the line.
class GatePaint : public eng::Behaviour<GatePaint> {
public:
    static constexpr const char* kName = "GatePaint";
    eng::Ref<eng::GameObject> banner;
    void describe(eng::Describer& d) override { d.field("banner", banner); }
    void update() override;
};

/// Shows `target` the first frame `bar` has a value above its minimum, once: the points panel comes
/// up as the tally begins and stays down once the tally has put it away.
class ShowWhenFilling : public eng::Behaviour<ShowWhenFilling> {
public:
    static constexpr const char* kName = "ShowWhenFilling";
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::Slider> bar;
    void describe(eng::Describer& d) override;
    void update() override;

private:
    bool done_ = false;
};

/// On the complete panel: makes `buttons` interactable once the run's reward is paid ("cashget"
/// above 0; every run starts it at 0).
class InteractableWhenPaid : public eng::Behaviour<InteractableWhenPaid> {
public:
    static constexpr const char* kName = "InteractableWhenPaid";
    std::vector<eng::Ref<eng::Button>> buttons;
    void describe(eng::Describer& d) override;
    void lateUpdate() override;

private:
    bool paid_ = false;
};

namespace play {
/// The finish panels on `canvas` and a controller on the finish zone of every level of `ui`.
void buildFinish(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas);
}  // namespace play

}  // namespace content
