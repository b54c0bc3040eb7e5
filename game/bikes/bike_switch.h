#pragma once
// BikeSwitch: makes one vehicle of a list the player's vehicle. The chosen one gets control and the
// follow camera (chase view, its own viewpoints and rider); every other vehicle of that list loses
// control. No object is shown or hidden here.
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

class BikeSwitch : public eng::Behaviour<BikeSwitch> {
public:
    static constexpr const char* kName = "BikeSwitch";
    std::vector<eng::Ref<eng::GameObject>> Bikes;  ///< vehicles of mode 0, by garage model index
    std::vector<eng::Ref<eng::GameObject>> bike2;  ///< vehicles of modes 1 and 2, same indexing
    eng::Ref<eng::GameObject> MyCamera;            ///< carries the follow camera
    static inline eng::Ref<BikeSwitch> inst;

    void describe(eng::Describer& d) override;
    void awake() override { inst = this; }

    void CurrentBikeActive(int current);
    void CurrentBikeActive2(int current);

private:
    void activate(std::vector<eng::Ref<eng::GameObject>>& list, int current);
};
