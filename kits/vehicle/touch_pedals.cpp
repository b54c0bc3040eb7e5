/*
 * Turns holds on on-screen buttons into engine input. Both classes take over the Button's onHold
 * in onEnable() and write under a source named after the object's path. TouchPedal writes when the
 * hold changes, TouchWheel at each update, and both let go in onDisable().
 */
#include "kits/vehicle/touch_pedals.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_pointers.h"
#include "engine/ui/widgets.h"

namespace kits {

// TouchPedal ----------------------------------------------------------------------------------------

void TouchPedal::describe(eng::Describer& d) {
    d.field("axis", axis);
    d.field("value", value);
    d.field("key", key);
    d.handler("press", [this] { setHeld(true); });
    d.handler("release", [this] { setHeld(false); });
}

void TouchPedal::onEnable() {
    // This assigns onHold rather than adding to it, so whatever was set there before is replaced.
    if (auto* b = gameObject().getComponent<eng::Button>()) b->onHold = [this](bool on) { setHeld(on); };
}

void TouchPedal::onDisable() {
    // A pedal hidden while held must not leave its axis stuck.
    setHeld(false);
}

void TouchPedal::setHeld(bool on) {
    held_ = on;
    auto& in = engine().input();
    if (!key.empty()) {
        // An unknown key name does nothing; the axis is not used in its place.
        if (auto k = eng::keyFromName(key)) in.setKey(*k, on);
        return;
    }
    in.setAxisSource(source(), axis, on ? value : 0.0f);
}

std::string TouchPedal::source() const { return "touch:" + gameObject().path(); }

// TouchWheel ----------------------------------------------------------------------------------------

void TouchWheel::describe(eng::Describer& d) { d.field("range", range); }

// The finger (or mouse) that holds the wheel, so another thumb on a pedal does not steer it.
float TouchWheel::pointerX() {
    auto* b = gameObject().getComponent<eng::Button>();
    if (auto at = engine().pointers().holdPosition(b)) return at->x;
    return engine().input().pointerPosition().x;
}

void TouchWheel::onEnable() {
    if (auto* b = gameObject().getComponent<eng::Button>())
        b->onHold = [this](bool on) {
            dragging_ = on;
            // Steering is measured from where the press landed, so grabbing the wheel off-centre
            // still starts at 0.
            startX_ = pointerX();
            if (!on) steer_ = 0;
        };
}

void TouchWheel::onDisable() {
    dragging_ = false;
    steer_ = 0;
    // The zero is written here because update() no longer runs to send it.
    engine().input().setAxisSource("touch:" + gameObject().path(), "Horizontal", 0);
    if (auto* picture = gameObject().getComponent<eng::Image>()) picture->turn = 0;
}

void TouchWheel::update() {
    // With range 150, a 75 px drag right gives 0.5, and 300 px is clamped to 1. A range of 0 is
    // skipped to avoid dividing by it.
    if (dragging_ && range > 0) steer_ = eng::clampf((pointerX() - startX_) / range, -1, 1);
    engine().input().setAxisSource("touch:" + gameObject().path(), "Horizontal", steer_);
    // Full lock turns the wheel's picture a quarter turn.
    if (auto* picture = gameObject().getComponent<eng::Image>()) picture->turn = steer_ * 90;
}

}  // namespace kits
