#pragma once
// How far the player's vehicle has come along the laid-out level's driving line, in whole metres;
// what the autopilot steers by and what a scenario checks to see the car move along the track.
#include <cstddef>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

class ZirePlayUI;

namespace content {

class LevelInfo;

class LevelProgress : public eng::Behaviour<LevelProgress> {
public:
    static constexpr const char* kName = "LevelProgress";
    eng::Ref<ZirePlayUI> play;
    int metres = 0;  ///< m along the driving line, rounded down; 0 before a level is laid out
    void describe(eng::Describer& d) override;
    void update() override;
    /// The level the layout activated, or null before one is laid out (or when none could be).
    const LevelInfo* level();

private:
    eng::Ref<LevelInfo> info_;
    eng::Ref<eng::GameObject> car_;
    std::size_t segment_ = 0;
    std::vector<float> startOf_;  ///< m along the line where each segment starts, worked out once
    std::vector<float> length_;   ///< m, each segment's length, likewise
};

}  // namespace content
