#pragma once
// GhostCar drives a see-through copy of a recorded run beside the player: the level's best run, or
// before the first finish the level's par run by the autopilot. It starts when the player's car
// first has control (the garage's Select) and follows the recorded poses step for step on the
// player's own physics clock, so a pause or slow motion holds it too. It has no collider and casts no
// shadow, and it is posed only for drawn frames (headless it stands still). Where the camera's eye
// comes within its `reach` (the player drives through it) it is not drawn. At each checkpoint the
// player passes (the revive point moves) it shows the split: the player's time there less the
// ghost's time at the same place, "-1.3 s" in green when ahead, "+0.8 s" in red when behind.
#include <memory>
#include <string>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/replay/run_record.h"

class RunTape;

class GhostCar : public eng::Behaviour<GhostCar> {
public:
    static constexpr const char* kName = "GhostCar";
    static constexpr float kSplitSeconds = 2;  ///< s of real time a split stays
    static constexpr eng::Color kAhead{0.35f, 0.95f, 0.45f, 1}, kBehind{1, 0.38f, 0.33f, 1};

    std::shared_ptr<const replay::RunRecord> run;  ///< what it drives; none: no ghost
    eng::Ref<RunTape> tape;                        ///< the player's run
    eng::Ref<eng::GameObject> body;                ///< the see-through car, a child of this object
    eng::Ref<eng::GameObject> revivePoint;         ///< moved by every checkpoint passed
    eng::Ref<eng::Text> split;                     ///< on the driving screen
    bool shown = true;                             ///< the player's switch (keys::hideghost)
    /// m from its centre to its farthest corner: with the camera's eye that near (the hood view on
    /// the ghost's line) it is not drawn.
    float reach = 2.5f;

    void describe(eng::Describer& d) override;
    void lateUpdate() override;

    /// "-1.3 s" / "+0.8 s": the player's time less the ghost's, to a tenth.
    static std::string splitText(double seconds);
    /// s of the ghost's run at its pose nearest to `where`.
    double ghostSecondsAt(eng::Vec3 where) const;

private:
    void place(double poses);
    void showSplit();

    std::optional<eng::Vec3> lastRevive_;
    float splitLeft_ = 0;
};
