#pragma once
// The chase camera: follows a target from behind (view 0) or sits at one of the target's
// alternative viewpoints (view i > 0 uses viewpoints[i - 1]). Switching the component off stops it
// moving the camera; the camera stays where it is.
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace kits {

class FollowCamera : public eng::Behaviour<FollowCamera> {
public:
    static constexpr const char* kName = "FollowCamera";

    eng::Ref<eng::GameObject> target;
    int viewIndex = 0;  ///< 0 chase view behind the target; i > 0 viewpoints[i - 1]
    std::vector<eng::Ref<eng::GameObject>> viewpoints;
    eng::Ref<eng::GameObject> rider;  ///< the followed vehicle's rider; kept for the game, not moved here
    float followDistance = 17.0f;     ///< m behind the target, 17..35 with nitro
    float followHeight = 5.0f;        ///< m above the target
    float lookHeight = 1.0f;          ///< m above the target's origin the camera looks at
    float positionDamping = 6.0f;     ///< 1/s, share of the gap closed per second
    float rotationDamping = 8.0f;     ///< 1/s

    void describe(eng::Describer& d) override;
    void lateUpdate() override;

    /// The followed vehicle gets throttle `v` for the next physics step.
    void forwardThrottle(float v);
    /// Puts the camera at its wanted pose at once (after a switch of target or view).
    void snap();

private:
    static constexpr float kClearance = 0.4f;  ///< m kept between the camera and what blocks its view
    void place(float t);
    /// `to`, or the point in front of the first solid thing between `from` and `to`.
    eng::Vec3 unblocked(const eng::Vec3& from, const eng::Vec3& to) const;
};

}  // namespace kits
