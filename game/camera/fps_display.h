#pragma once
// The smoothed frame time and frame rate in the top left corner, for as long as it is active.
#include <string>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

class fpsDisplay : public eng::Behaviour<fpsDisplay> {
public:
    static constexpr const char* kName = "fpsDisplay";

    float deltaTime = 0;  ///< s, smoothed frame time

    void describe(eng::Describer& d) override { d.field("deltaTime", deltaTime); }
    void update() override;
    void onGui(eng::Gui& gui) override;

    /// "16.7 ms (60 fps)" for a smoothed frame time in seconds.
    static std::string format(float smoothed);
};

/// `v` with `decimals` digits after the point (none and no point for 0), from the value's first
/// seven significant digits, halves away from zero; "Infinity" / "-Infinity" / "NaN" otherwise.
std::string formatFloatFixed(float v, int decimals);
