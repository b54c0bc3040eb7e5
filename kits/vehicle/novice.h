#pragma once
// A driver who has just picked up the game: the throttle held down from start to end (never a
// brake, never a boost), steering toward the driving line as the autopilot would, but a quarter of
// a second late and never quite by the right amount. Seeded, so a run is repeatable.
#include <cstdint>
#include <deque>
#include <random>

#include "kits/vehicle/autopilot.h"

namespace kits {

class Novice {
public:
    float reaction = 0.25f;  ///< s between seeing the line and turning the wheel
    float noise = 0.10f;     ///< each steer is off by up to this share, either way

    /// A little further ahead than the autopilot looks: the late hands weave less.
    static constexpr float kLookAhead = 0.6f;

    explicit Novice(std::uint32_t seed = 1) : random_(seed) { pilot_.lookAhead = kLookAhead; }

    Autopilot& pilot() { return pilot_; }
    const Autopilot& pilot() const { return pilot_; }
    /// Start over with the line's first point, or pick it up near a place (after a revive): what the
    /// driver was about to do before is forgotten.
    void reset();
    void reseed(std::uint32_t seed) { random_.seed(seed); }
    void seek(const eng::Vec3& p);

    /// The sticks for a step of `dt` s of `v`.
    Sticks step(const VehicleController& v, float dt);

private:
    struct Planned {
        float due;  // s of the driver's own clock when the hands act on it
        float steer;
    };
    Autopilot pilot_;
    std::mt19937 random_;
    std::deque<Planned> planned_;
    float clock_ = 0;
    eng::Vec3 lastPos_{0, 0, 0}, lastFwd_{0, 0, 1};  // the car a step ago
    bool seen_ = false;
    float steer_ = 0;  // what the hands do now
};

}  // namespace kits
