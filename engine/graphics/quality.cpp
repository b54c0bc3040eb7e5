#include "engine/graphics/quality.h"

#include <algorithm>

namespace eng {

bool AutoQuality::frame(double dt) {
    if (!(dt > 0) || dt > kHitch) return false;
    clock_ += dt;
    sum_ += dt;
    times_.push_back(dt);
    if (sum_ < kWindow) return false;
    // The longest tenth of the frames is left out: a stall (a scene load, a burst of garbage in the
    // browser) is not the frame rate, and one in a second of 60 frames would read as 50 fps.
    const std::size_t drop = times_.size() / 10;
    std::nth_element(times_.begin(), times_.end() - static_cast<std::ptrdiff_t>(drop), times_.end());
    double kept = 0;
    for (std::size_t i = 0; i + drop < times_.size(); ++i) kept += times_[i];
    fps_ = static_cast<double>(times_.size() - drop) / kept;
    sum_ = 0;
    times_.clear();
    const int last = kQualityStepCount - 1;
    if (upAt_ >= 0 && clock_ - upAt_ > kTrial) {
        wait_[static_cast<std::size_t>(step_)] = 0;  // it held: a later fall starts the waits afresh
        upAt_ = -1;
    }
    if (fps_ < kLowFps && step_ < last) {
        // The step left is too much for now: it is not tried again for a while, and for longer
        // each time it fails again before it has held.
        auto s = static_cast<std::size_t>(step_);
        wait_[s] = wait_[s] > 0 ? std::min(wait_[s] * 2, kLongestWait) : kFirstWait;
        blockedUntil_[s] = clock_ + wait_[s];
        upAt_ = -1;
        step_ = std::min(last, step_ + (fps_ < kFarLowFps ? 2 : 1));
        return true;
    }
    if (fps_ >= kHighFps && step_ > 0 && clock_ >= blockedUntil_[static_cast<std::size_t>(step_ - 1)]) {
        --step_;
        upAt_ = clock_;
        return true;
    }
    return false;
}

void AutoQuality::reset(int step) {
    const int s = std::clamp(step, 0, kQualityStepCount - 1);
    if (s == step_ && clock_ == 0 && times_.empty()) return;  // a fixed choice resets every frame
    times_.clear();
    auto keep = std::move(times_);
    *this = AutoQuality{};
    times_ = std::move(keep);  // its room, not its frames
    step_ = s;
}

}  // namespace eng
