#pragma once
// A recorded run played back headless: the same scene, the same frames, the same inputs, the same
// clicks, so on the same build it ends where the recording ended, to the bit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "content/play_autopilot.h"
#include "game/replay/run_record.h"
#include "game/replay/world_timeline.h"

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
/// the play scene. `afterFrame`, when given, is called after each frame played.
PlaybackResult playBack(eng::Engine& e, const replay::RunRecord& r,
                        const std::function<void()>& afterFrame = {});

/// The parts of the level in play that a run changes or that move (coins, checkpoints, nitro, glass
/// and its pieces, hurdles, props, the finish's burst), in the same order in every play scene of
/// that level; none when no level is laid out.
std::vector<eng::GameObject*> changingParts(eng::Engine& e);

/// The stunts' pieces that the viewer draws copies of (the fly-by planes, the stunt rings), in the
/// same order in every play scene.
std::vector<eng::GameObject*> stuntPieces(eng::Engine& e);

/// What the level's changing parts did through `r`'s driving, from `r` played again headless in an
/// engine of its own: its own scene, physics, store and services, so nothing it pays, stores or
/// reports reaches the game. Called from within a callback of `live`, it hands `live` back the
/// current engine, the class-wide slots and the services. Or why it could not be played the same.
std::variant<replay::WorldTimeline, std::string> replayWorld(eng::Engine& live, const replay::RunRecord& r);

}  // namespace content
