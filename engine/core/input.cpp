/*
 * Turns raw device state into a steady view for each frame. Keys, taps and the pointer are written
 * between frames; beginFrame() compares them with the frame before to find edges and movement, and
 * those results then hold until it runs again. Axis sources and overrides skip that step and show
 * at the next read.
 */
#include "engine/core/input.h"

#include <cstring>

namespace eng {

namespace {
constexpr const char* kKeyNames[] = {"Space",      "Escape",   "Return", "Tab",   "Backspace", "LeftShift",
                                     "RightShift", "LeftCtrl", "Left",   "Right", "Up",        "Down",
                                     "W",          "A",        "S",      "D",     "P",         "R",
                                     "C",          "N",        "F1",     "F2",    "F3",        "F12"};
// Names are looked up by the number of the Key, so the table must follow the enum's order. This
// check catches a wrong count, not two swapped names.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<int>(Key::Count));
// Pointer movement in pixels per axis unit, about what a desktop mouse gives.
constexpr float kPointerAxisScale = 0.1f;
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* keyName(Key k) { return kKeyNames[static_cast<int>(k)]; }

void Input::setAxisSource(const std::string& source, const std::string& axis, float v) {
    // Zero removes the entry, so the map holds only sources that add something in axis().
    if (v == 0)
        sources_[axis].erase(source);
    else
        sources_[axis][source] = clampf(v, -1, 1);
}

void Input::overrideAxis(const std::string& axis, std::optional<float> v) {
    if (v)
        overrides_[axis] = *v;
    else
        overrides_.erase(axis);
}

void Input::beginFrame() {
    // Keys left alone since the last frame that showed no edge: the same state again.
    if (keysMoved_) {
        bool edge = false;
        for (int i = 0; i < kKeys; ++i) {
            // A tap counts as held for one frame: a key otherwise up shows its down edge now and
            // its up edge in the next frame.
            bool now = raw_[i] || tapped_[i];
            down_[i] = now && !held_[i];
            up_[i] = !now && held_[i];
            edge |= down_[i] || up_[i];
            held_[i] = now;
            tapped_[i] = false;
        }
        keysMoved_ = edge;  // an edge lasts one frame: the next one clears it
    }
    primaryDown_ = rawPrimary_ && !primaryHeld_;
    primaryUp_ = !rawPrimary_ && primaryHeld_;
    primaryHeld_ = rawPrimary_;
    // The first frame has no earlier position, so its movement is zero and not a jump from the
    // origin.
    delta_ = hadPointer_ ? pointer_ - lastPointer_ : Vec2(0, 0);
    lastPointer_ = pointer_;
    hadPointer_ = true;
}

float Input::axis(const std::string& name) const {
    // An override replaces keys and sources alike and is returned without a limit.
    if (auto o = overrides_.find(name); o != overrides_.end()) return o->second;
    float v = 0;
    auto held = [this](Key k) { return held_[static_cast<int>(k)] ? 1.0f : 0.0f; };
    if (name == "Horizontal")
        v = held(Key::Right) + held(Key::D) - held(Key::Left) - held(Key::A);
    else if (name == "Vertical")
        v = held(Key::Up) + held(Key::W) - held(Key::Down) - held(Key::S);
    else if (name == "Mouse X")
        v = delta_.x * kPointerAxisScale;
    else if (name == "Mouse Y")
        v = -delta_.y * kPointerAxisScale;
    if (auto s = sources_.find(name); s != sources_.end())
        for (auto& [src, val] : s->second) v += val;
    // The limit comes after the sum: D held with a stick at 0.5 makes 1.5, read as 1. Mouse axes
    // are amounts of movement and stay unlimited.
    if (name == "Horizontal" || name == "Vertical") v = clampf(v, -1, 1);
    return v;
}

}  // namespace eng
