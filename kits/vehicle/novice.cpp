#include "kits/vehicle/novice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

void Novice::reset() {
    seen_ = false;
    pilot_.reset();
    planned_.clear();
    steer_ = 0;
}

void Novice::seek(const eng::Vec3& p) {
    seen_ = false;
    pilot_.seek(p);
    planned_.clear();
    steer_ = 0;
}

Sticks Novice::step(const VehicleController& v, float dt) {
    clock_ += dt;
    // The hands act `reaction` s late, so the driver judges the line from where the car will be by
    // then: its place and heading carried on at their present rates.
    const eng::Transform& tr = v.transform();
    const eng::Vec3 p = tr.position(), fwd = tr.forward();
    eng::Vec3 ahead = p, facing = fwd;
    if (seen_ && dt > 0) {
        ahead = p + (p - lastPos_) * (reaction / dt);
        const float turn =
            std::atan2(lastFwd_.z * fwd.x - lastFwd_.x * fwd.z, lastFwd_.x * fwd.x + lastFwd_.z * fwd.z);
        facing = eng::angleAxis(turn * (reaction / dt) * eng::kRad2Deg, eng::kUp) * fwd;
    }
    lastPos_ = p;
    lastFwd_ = fwd;
    seen_ = true;
    const Sticks seen = pilot_.step(v, ahead, facing);
    std::uniform_real_distribution<float> off(-noise, noise);
    planned_.push_back({clock_ + reaction, seen.horizontal * (1 + off(random_))});
    while (!planned_.empty() && planned_.front().due <= clock_ + 1e-4f) {
        steer_ = planned_.front().steer;
        planned_.pop_front();
    }
    return {std::clamp(steer_, -1.0f, 1.0f), 1};
}

}  // namespace kits
