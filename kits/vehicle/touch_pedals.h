#pragma once
// Put on an on-screen button: while the button is held it feeds `value` into the input axis `axis`
// (source "touch:" + the object's path), so touch, keys and gamepad drive through the same axes.
// A held `key` (e.g. "Space" for the handbrake, "LeftShift" for nitro) is pressed instead when set.
#include <string>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace kits {

class TouchPedal : public eng::Behaviour<TouchPedal> {
public:
    static constexpr const char* kName = "TouchPedal";

    std::string axis = "Vertical";
    float value = 1.0f;  ///< -1..1 while held
    std::string key;     ///< a key name instead of an axis; empty for the axis

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void onDisable() override;

    void setHeld(bool on);
    bool held() const { return held_; }

private:
    std::string source() const;
    bool held_ = false;
};

/// A steering wheel dragged by the finger (or mouse) that pressed it: horizontal drag of `range` px
/// is full lock.
class TouchWheel : public eng::Behaviour<TouchWheel> {
public:
    static constexpr const char* kName = "TouchWheel";

    float range = 150.0f;  ///< px of drag for full lock

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    float steer() const { return steer_; }

private:
    float pointerX();
    float steer_ = 0;
    float startX_ = 0;
    bool dragging_ = false;
};

}  // namespace kits
