#pragma once
// A placeholder follower on the play camera: while on it only takes the object tagged "Player" as
// its target; it moves nothing, so another component may steer the camera meanwhile.
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace kits {

class SecondFollow : public eng::Behaviour<SecondFollow> {
public:
    static constexpr const char* kName = "SecondFollow";

    eng::Ref<eng::GameObject> target;

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void update() override;
};

}  // namespace kits
