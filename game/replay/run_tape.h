#pragma once
// RunTape sits on the play controller and takes down the run of its scene as a RunRecord from the
// scene's first frame: each frame's real step, what the car read in each physics step, the clicks,
// the rewarded videos watched and the focus changes between frames, and the car's pose at 25 Hz from
// the start of driving. The seed of the scene's random draws is its own, drawn when the scene is
// built, so a run does not depend on what came before it.
//
// With `playing` set before the scene loads it plays that record instead: it seeds the draws as
// recorded, sets the car's inputs of each physics step before the step runs, and compares each pose
// with the recorded one (`partedAt`). The frames and the events are fed by the player (content).
// The finish stores the best run with the reward (RunClock, ZireParkingbarScrip::finishWrites).
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/run_tap.h"
#include "game/replay/run_record.h"

class ZirePlayUI;
namespace kits {
class CarController;
class VehicleController;
}  // namespace kits

class RunTape : public eng::Behaviour<RunTape>, public eng::RunTap {
public:
    static constexpr const char* kName = "RunTape";
    static inline eng::Ref<RunTape> inst;
    /// The record to play in the next play scene; null: record.
    static inline const replay::RunRecord* playing = nullptr;

    eng::Ref<ZirePlayUI> play;

    void describe(eng::Describer& d) override;
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    // eng::RunTap
    void frameStarting(double realDt) override;
    void fixedStepStarting() override;
    void fixedStepDone() override;
    void clicked(eng::Button& b) override;
    void focusChanged(bool focused) override;

    /// The run reached the finish after `seconds`: the record's result and end pose are filled in.
    /// Recording, the record to offer as the level's best run; none while playing or for a run too
    /// long to keep.
    std::shared_ptr<const replay::RunRecord> finished(float seconds);

    const replay::RunRecord& record() const { return rec_; }
    bool recording() const { return !playing_; }
    bool done() const { return done_; }
    /// Playing: the first physics step whose pose differed from the recorded one.
    std::optional<std::uint64_t> partedAt;
    /// Playing: the physics step counted so far (0-based index of the next).
    std::uint64_t step() const { return step_; }
    int revives() const { return revives_; }
    /// The physics step at which the car first had control (the garage's Select); none before.
    std::optional<std::uint64_t> drivingSince() const { return drivingSince_; }

private:
    kits::VehicleController* vehicle();
    void lift();

    replay::RunRecord rec_;
    const replay::RunRecord* playing_ = nullptr;
    std::uint64_t step_ = 0;
    std::optional<std::uint64_t> drivingSince_;  // the car has had control: poses are being taken
    bool done_ = false;
    bool offerShown_ = false;
    int revives_ = 0;
    // The car in play, looked up again only when the garage's model changes.
    int carModel_ = -1;
    eng::GameObject* car_ = nullptr;
    kits::VehicleController* vehicle_ = nullptr;
    kits::CarController* carKit_ = nullptr;
    std::function<void()> adsBefore_;  // the rewarded call back this tape wrapped
    bool wrapped_ = false;
};
