#pragma once
// The garage's card for the model shown: its name and three bars (speed, grip, boost), each 0..1.
// It sits on the garage panel, so it only runs while the garage is open, and follows ZirePlayUI's
// ModleNum whenever that changes (browsing waits a frame before it steps).
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"

class ZirePlayUI;

namespace garage {

struct CarStats {
    std::string name;
    float speed = 0;  ///< 0..1, top speed against the fastest the garage sells
    float grip = 0;   ///< 0..1
    float boost = 0;  ///< 0..1, pull of the engine for the car's weight
};

class GarageCard : public eng::Behaviour<GarageCard> {
public:
    static constexpr const char* kName = "GarageCard";
    eng::Ref<ZirePlayUI> play;
    eng::Ref<eng::Text> name;
    eng::Ref<eng::Image> speed, grip, boost;  ///< horizontal fills
    std::vector<CarStats> cars;               ///< by model index

    void describe(eng::Describer& d) override;
    void onEnable() override { shown_ = -1; }
    void lateUpdate() override;
    /// Shows model `model` now (a model with no entry shows an empty card).
    void show(int model);

private:
    int shown_ = -1;
};

}  // namespace garage
