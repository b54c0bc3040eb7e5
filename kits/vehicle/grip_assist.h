#pragma once
// Grip assist on a vehicle: while enabled, at each physics step it cancels part of the sideways
// sliding and presses the vehicle down in proportion to its forward speed. Switched off and on by
// track zones through the component's enabled flag.
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace kits {

class GripAssist : public eng::Behaviour<GripAssist> {
public:
    static constexpr const char* kName = "GripAssist";

    float sideGrip = 8.0f;     ///< 1/s, share of the sideways speed removed per second
    float downforce = 0.5f;    ///< m/s² of push-down per m/s of forward speed
    bool groundedOnly = true;  ///< acts only with a wheel on the ground

    void describe(eng::Describer& d) override;
    void fixedUpdate() override;
};

}  // namespace kits
