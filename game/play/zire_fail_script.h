#pragma once
// ZireFailScript: the failure controller. It owns the failure volume and the revive offer; the
// advertising service's completed-video call back reaches it through its class-wide slot.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class ZireFailScript : public eng::Behaviour<ZireFailScript> {
public:
    static constexpr const char* kName = "ZireFailScript";

    /// The live failure controller, set each time its object becomes active.
    static inline eng::Ref<ZireFailScript> inst;

    void describe(eng::Describer& d) override;
    void onEnable() override { inst = this; }

    /// Video revive: called back when a rewarded video was watched to the end.
    void Resetbike1();
};
