#pragma once
// A recorded run played back headless: the same scene, the same frames, the same inputs, the same
// clicks, so on the same build it ends where the recording ended, to the bit.
#include <cstdint>
#include <optional>
#include <string>

#include "content/play_autopilot.h"
#include "game/replay/run_record.h"

namespace content {

struct PlaybackResult {
    AutoplayResult run;                     ///< as the autopilot reports a run: time, coins, revives
    std::optional<std::uint64_t> partedAt;  ///< the physics step whose pose left the recorded one
    float endError = 0;                     ///< m between the end position and the recorded one
    std::string refused;                    ///< why it was not played (another build, unknown level)
    /// The line `--autoplay` prints; or why it was refused or where it parted.
    std::string line(const replay::RunRecord& r) const;
    bool exact() const { return refused.empty() && !partedAt && run.finished; }
};

/// Plays `r` in `e`, which must have the play scene registered and a settings store of its own (the
/// run's reward is paid into it): writes the level and the garage's car, owns every car, and loads
/// the play scene.
PlaybackResult playBack(eng::Engine& e, const replay::RunRecord& r);

}  // namespace content
