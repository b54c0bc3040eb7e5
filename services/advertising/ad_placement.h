#pragma once
// The advertising service's placement component: a panel that carries it shows the placement's
// banner while the panel is shown, and takes it down when the panel goes.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace services {

class AdPlacement : public eng::Behaviour<AdPlacement> {
public:
    static constexpr const char* kName = "AdPlacement";
    int placement = 0;  ///< the advertising service's number for this place

    void describe(eng::Describer& d) override { d.field("placement", placement); }
    void onEnable() override;
    void onDisable() override;
};

}  // namespace services
