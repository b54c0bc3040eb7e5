#include "kits/vehicle/second_follow.h"

#include "engine/core/engine.h"

namespace kits {

void SecondFollow::describe(eng::Describer& d) { d.field("target", target); }

void SecondFollow::onEnable() { target = engine().findWithTag("Player"); }

void SecondFollow::update() {
    // The player vehicle can be switched while this is on; keep naming the current one.
    if (!target || target->tag() != "Player" || !target->activeInHierarchy())
        target = engine().findWithTag("Player");
}

}  // namespace kits
