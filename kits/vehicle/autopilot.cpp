#include "kits/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

namespace {
constexpr float kG = 9.81f;
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

eng::Vec3 flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

// Signed angle from a to b about the vertical, positive to the right (as headings turn).
float turnTo(eng::Vec3 a, eng::Vec3 b) {
    a = flat(a);
    b = flat(b);
    return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
}
}  // namespace

void Autopilot::setLine(DrivingLine line) {
    line_ = std::move(line);
    line_.maxSpeed.resize(line_.points.size(), 0);
    // The bend at each point: the heading change to the next segment spread over the shorter one.
    const auto& p = line_.points;
    bendLimit_.assign(p.size(), kNoLimit);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        eng::Vec3 a = flat(p[i] - p[i - 1]), b = flat(p[i + 1] - p[i]);
        float la = glm::length(a), lb = glm::length(b);
        if (la < 0.1f || lb < 0.1f) continue;
        float turn = std::fabs(turnTo(a, b));
        if (turn < 0.01f) continue;
        bendLimit_[i] = std::sqrt(std::min(la, lb) / turn);  // sqrt(radius); times sqrt(a) when used
    }
    segLength_.assign(p.size(), 0);
    segDir_.assign(p.size(), eng::Vec3(0));
    segLen2_.assign(p.size(), 0);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        segLength_[i] = glm::distance(p[i], p[i + 1]);
        segDir_[i] = p[i + 1] - p[i];
        segLen2_[i] = glm::dot(segDir_[i], segDir_[i]);
    }
    limitGrip_ = -1;
    segment_ = 0;
}

float Autopilot::pointLimit(std::size_t i) const {
    float cap = line_.maxSpeed[i] > 0 ? line_.maxSpeed[i] : kNoLimit;
    return std::min(cap, bendLimit_[i] * std::sqrt(lateralGrip * kG));
}

// The nearest segment within a short window around the last one: the line may pass under or over
// itself elsewhere.
void Autopilot::follow(const eng::Vec3& p) {
    nearest(p, segment_ > 3 ? segment_ - 3 : 0, std::min(line_.points.size() - 1, segment_ + 12));
}

void Autopilot::seek(const eng::Vec3& p) {
    if (line_.points.size() >= 2) nearest(p, 0, line_.points.size() - 1);
}

void Autopilot::nearest(const eng::Vec3& p, std::size_t lo, std::size_t hi) {
    const auto& pts = line_.points;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = lo; i < hi; ++i) {
        const eng::Vec3 a = pts[i], ab = segDir_[i];
        const float len2 = segLen2_[i];
        float t = len2 > 0 ? eng::clampf(glm::dot(p - a, ab) / len2, 0, 1) : 0;
        float d = glm::distance(p, a + ab * t);
        // A segment fully behind the car counts a little further away, so ties go forward.
        if (t >= 1) d += 0.01f;
        if (d < best) best = d, segment_ = i;
    }
}

Sticks Autopilot::step(const VehicleController& v) {
    const eng::Transform& tr = v.transform();
    return step(v, tr.position(), tr.forward());
}

Sticks Autopilot::step(const VehicleController& v, const eng::Vec3& p, const eng::Vec3& fwd) {
    Sticks out;
    const auto& pts = line_.points;
    if (pts.size() < 2) return out;
    follow(p);

    // Where the car is along its segment.
    eng::Vec3 a = pts[segment_], ab = pts[segment_ + 1] - a;
    float len = glm::length(ab);
    float t = len > 0 ? eng::clampf(glm::dot(p - a, ab) / (len * len), 0, 1) : 0;
    const float speed = v.forwardSpeed() / 3.6f;

    // The pursuit point: lookAhead seconds of travel further along the line.
    float reach = std::max(minLookAhead, std::fabs(speed) * lookAhead);
    eng::Vec3 aim = pts.back();
    {
        float along = -t * len;
        for (std::size_t i = segment_; i + 1 < pts.size(); ++i) {
            float l = segLength_[i];
            if (along + l >= reach) {
                float u = l > 0 ? (reach - along) / l : 0;
                aim = glm::mix(pts[i], pts[i + 1], u);
                break;
            }
            along += l;
        }
    }

    // Speed: the most it may have now and still slow to every point's limit ahead in time.
    float target = v.tuning.topSpeed / 3.6f;
    if (limitGrip_ != lateralGrip) {
        limit_.resize(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) limit_[i] = pointLimit(i);
        limitGrip_ = lateralGrip;
    }
    {
        float dist = (1 - t) * len;
        for (std::size_t i = segment_ + 1; i < pts.size() && dist < horizon; ++i) {
            float lim = limit_[i];
            if (lim < kNoLimit) target = std::min(target, std::sqrt(lim * lim + 2 * braking * dist));
            if (i + 1 < pts.size()) dist += segLength_[i];
        }
    }
    target_ = target;

    if (v.wheelsOnGround() == 0) {
        // In the air the stick pitches: hold the nose at the slope of the line ahead.
        eng::Vec3 dir = aim - p;
        float want = std::atan2(dir.y, glm::length(flat(dir)));
        want = eng::clampf(want, -0.35f, 0.2f);
        float pitch = std::asin(eng::clampf(fwd.y, -1, 1));
        out.vertical = eng::clampf((pitch - want) / (15 * eng::kDeg2Rad), -1, 1);
        out.horizontal = 0;
        return out;
    }

    // Pure pursuit: the arc through the aim point, turned into a steer angle for this wheelbase.
    eng::Vec3 to = aim - p;
    float dist = std::max(1.0f, glm::length(flat(to)));
    float alpha = turnTo(fwd, to);
    float curvature = 2 * std::sin(alpha) / dist;
    float angle = std::atan(curvature * v.tuning.wheelBase) * eng::kRad2Deg;
    const VehicleTuning& tu = v.tuning;
    float share = 1 - (1 - tu.highSpeedSteer) * eng::clampf(std::fabs(speed) * 3.6f / tu.topSpeed, 0, 1);
    out.horizontal = eng::clampf(angle / (tu.maxSteerAngle * share), -1, 1);

    float gap = target - speed;
    out.vertical = gap > 0 ? eng::clampf(gap * 0.8f, 0.05f, 1) : eng::clampf(gap * 0.5f, -1, -0.05f);
    return out;
}

}  // namespace kits
