#pragma once
// The autopilot in the play scene, and a whole level run played by it.
//
// PlayAutopilot sits on the play controller. While the class-wide switch `engaged` is on (it
// outlives scene loads, so Next and Restart keep it) and the car in play has control, it drives that
// car along the laid-out level's driving line through the input axes "Horizontal" and "Vertical",
// as a player's keys or touch pedals would; when it stops driving it lets the axes go.
#include <cstdint>
#include <string>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/novice.h"

namespace content {

class LevelInfo;

class PlayAutopilot : public eng::Behaviour<PlayAutopilot> {
public:
    static constexpr const char* kName = "PlayAutopilot";
    static inline bool engaged = false;  ///< drive whenever a car is in play
    /// Drive as a new player: full throttle, late and unsteady steering (kits::Novice), seeded
    /// afresh with `noviceSeed` for every car it takes over.
    static inline bool novice = false;
    static inline std::uint32_t noviceSeed = 1;

    void describe(eng::Describer& d) override;
    void fixedUpdate() override;
    void onDisable() override;

    const kits::Autopilot& pilot() const { return pilot_; }

private:
    void letGo();
    kits::Autopilot pilot_;
    kits::Novice novice_;
    const LevelInfo* line_ = nullptr;  // the level the pilot's line was taken from
    eng::Ref<eng::GameObject> car_;    // the car it drove last
    bool holding_ = false;             // it set the axes
};

/// One level played by the autopilot from the garage's Select to the finish.
struct AutoplayRun {
    int mode = 0;
    int level = 0;           ///< 0-based level number
    int car = 0;             ///< car model; owned for the run
    double limit = 300;      ///< s of game time before it gives up
    double frameDt = 0.1;    ///< s of real time per frame
    int revives = 3;         ///< revive offers it takes (watching the rewarded video) before it gives up
    bool novice = false;     ///< drive as a new player (PlayAutopilot::novice) instead of the autopilot
    std::uint32_t seed = 1;  ///< the novice's
};

struct AutoplayResult {
    bool finished = false;
    double seconds = 0;  ///< game time from Select to the finish
    int coins = 0;
    int revives = 0;
    float metres = 0;  ///< how far along the level it came
    float length = 0;  ///< the level's length, m
    std::string why;   ///< why it did not finish
    /// "mode M level L: finished in T s, coins C, revives R", or the reason; L counted from 1.
    std::string line(const AutoplayRun& r) const;
};

/// Plays the run in `e`, which must have the play scene registered and a settings store; writes the
/// mode, level and car into the store and loads the play scene.
AutoplayResult autoplay(eng::Engine& e, const AutoplayRun& r);

}  // namespace content
