#pragma once
// A driver in code for one vehicle on a driving line: it steers towards a point ahead on the line
// (pure pursuit), keeps a speed the line allows (slowing for bends early enough to brake, taking
// each jump at the speed its lip asks for) and holds the nose level in the air. It decides the
// player's two sticks, "Horizontal" and "Vertical", each physics step; whoever owns it feeds them
// to the input axes, so the vehicle is driven exactly as a player drives it.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace kits {

class VehicleController;

/// The line to follow, start to finish, with an optional speed cap per point.
struct DrivingLine {
    std::vector<eng::Vec3> points;  ///< on the track surface, in driving order
    std::vector<float> maxSpeed;    ///< m/s per point (jump lips, narrow beams); empty or <= 0: none
};

/// The two sticks, -1..1.
struct Sticks {
    float horizontal = 0;  ///< steer: -1 left .. 1 right
    float vertical = 0;    ///< throttle forward, brake / reverse backward; in the air it pitches
};

class Autopilot {
public:
    float lateralGrip = 0.55f;  ///< share of g the autopilot dares to pull sideways in a bend
    float braking = 4.0f;       ///< m/s² it counts on to slow down before a bend or a lip
    float lookAhead = 0.45f;    ///< s of travel to the pursuit point (at least minLookAhead m)
    float minLookAhead = 6.0f;  ///< m
    float horizon = 250.0f;     ///< m of line ahead it plans its speed over

    void setLine(DrivingLine line);
    const DrivingLine& line() const { return line_; }
    /// Start over from the first point (a new run).
    void reset() { segment_ = 0; }
    /// Pick up the line again at the segment nearest `p`, anywhere along it (after a revive put
    /// the car back at a checkpoint).
    void seek(const eng::Vec3& p);

    /// The sticks for this step of `v`.
    Sticks step(const VehicleController& v);
    /// The same as if `v` stood at `p` heading along `fwd` (a driver thinking ahead).
    Sticks step(const VehicleController& v, const eng::Vec3& p, const eng::Vec3& fwd);

    /// m/s it wants at the car's place on the line; for tests and the tools.
    float targetSpeed() const { return target_; }
    /// Index of the line segment it is on.
    std::size_t segment() const { return segment_; }

private:
    void follow(const eng::Vec3& p);
    void nearest(const eng::Vec3& p, std::size_t lo, std::size_t hi);
    float pointLimit(std::size_t i) const;
    DrivingLine line_;
    std::vector<float> bendLimit_;  // m/s per point from the line's own curvature
    // Worked out once per line (and per lateralGrip), read every step: segment lengths, m, and
    // each point's speed limit, m/s.
    std::vector<float> segLength_, limit_;
    // Each segment's vector and its squared length, for the nearest-segment search every step.
    std::vector<eng::Vec3> segDir_;
    std::vector<float> segLen2_;
    float limitGrip_ = -1;
    std::size_t segment_ = 0;
    float target_ = 0;
};

}  // namespace kits
