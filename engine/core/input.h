#pragma once
// Input as the game reads it: named axes, keys and the primary pointer. The platform layer (or a
// scenario, or a test) writes raw state; beginFrame() turns it into this frame's view.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

enum class Key : int {
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    P,
    R,
    C,
    N,
    F1,
    F2,
    F3,
    F12,
    Count
};
/// "Space", "LeftShift", "W", ... ; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key k);

class Input {
public:
    // Raw state, written by whoever owns the devices.
    void setKey(Key k, bool held) {
        raw_[static_cast<int>(k)] = held;
        keysMoved_ = true;
    }
    /// A key that went down and up between two frames still counts as pressed in the next one.
    void pressKey(Key k) {
        tapped_[static_cast<int>(k)] = true;
        keysMoved_ = true;
    }
    void setPointer(Vec2 pos, bool primaryHeld) {
        pointer_ = pos;
        rawPrimary_ = primaryHeld;
    }
    /// Gamepad or touch-control contribution to an axis, -1..1 (0 clears it).
    void setAxisSource(const std::string& source, const std::string& axis, float v);
    /// Forces an axis to a value regardless of devices (scenarios, bots); nullopt lifts it.
    void overrideAxis(const std::string& axis, std::optional<float> v);
    /// True while an axis is forced: code drives it, not a player's device.
    bool axisOverridden(const std::string& axis) const { return overrides_.count(axis) != 0; }

    /// Forces a key's held state regardless of devices (replays); nullopt lifts it.
    void overrideKey(Key k, std::optional<bool> held) { keyOverride_[static_cast<int>(k)] = held; }

    /// Called once at the start of each frame.
    void beginFrame();

    // What the game reads during the frame.
    bool key(Key k) const {
        const auto& o = keyOverride_[static_cast<int>(k)];
        return o ? *o : held_[static_cast<int>(k)];
    }
    bool keyDown(Key k) const { return down_[static_cast<int>(k)]; }
    bool keyUp(Key k) const { return up_[static_cast<int>(k)]; }
    /// "Horizontal", "Vertical" (keys, gamepad, touch), "Mouse X", "Mouse Y" (pointer movement).
    float axis(const std::string& name) const;
    bool pointerHeld() const { return primaryHeld_; }
    bool pointerDown() const { return primaryDown_; }
    bool pointerUp() const { return primaryUp_; }
    Vec2 pointerPosition() const { return pointer_; }
    Vec2 pointerDelta() const { return delta_; }

private:
    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::array<bool, kKeys> raw_{}, tapped_{}, held_{}, down_{}, up_{};
    std::array<std::optional<bool>, kKeys> keyOverride_{};
    Vec2 pointer_{0, 0}, lastPointer_{0, 0}, delta_{0, 0};
    bool rawPrimary_ = false, primaryHeld_ = false, primaryDown_ = false, primaryUp_ = false;
    bool hadPointer_ = false;
    bool keysMoved_ = false;  ///< a key was set or pressed, or an edge is still showing, since the last look
    std::map<std::string, std::map<std::string, float>> sources_;  // axis -> source -> value
    std::map<std::string, float> overrides_;
};

}  // namespace eng
