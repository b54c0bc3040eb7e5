#pragma once
// Keyframed motion of an object's local pose. A clip holds position and rotation keys and named
// events; a LegacyAnimation plays one clip when its object becomes active, an Animator picks one of
// its states' clips from its bool parameters. Both run on scaled time, so slow motion slows them.
//
// An event calls the public handler of that name (as the component's describe() names it) on every
// component of the receiving object, like a button calling its handler.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

struct Keyframe {
    float time = 0;          ///< s from the clip's start
    Vec3 position{0, 0, 0};  ///< local position
    Vec3 euler{0, 0, 0};     ///< local Euler angles, degrees; keys may pass 360 for whole turns
};

struct AnimationEvent {
    float time = 0;        ///< s from the clip's start
    std::string function;  ///< handler called on the receiving object
};

struct AnimationClip {
    std::string name;
    std::vector<Keyframe> keys;  ///< in time order
    std::vector<AnimationEvent> events;
    bool loop = false;
    bool animatePosition = true;
    bool animateRotation = true;

    float length() const { return keys.empty() ? 0 : keys.back().time; }
    /// The pose at `t` (clamped to the clip), linear between keys. Needs at least one key.
    std::pair<Vec3, Vec3> sample(float t) const;
};

/// Calls the no-argument handler `function` on every component of `go`; false when none has it.
bool sendMessage(GameObject& go, const std::string& function);

/// Where one clip's play head is; shared by both players.
class ClipPlayhead {
public:
    void restart() {
        time_ = 0;
        fresh_ = true;
        done_ = false;
    }
    /// Moves the head by `dt`, poses `target` and fires the events passed (to `receiver`).
    /// Returns true in the step that reaches the end of a clip that does not loop.
    bool advance(const AnimationClip& clip, float dt, GameObject& target, GameObject& receiver);
    float time() const { return time_; }
    bool done() const { return done_; }

private:
    float time_ = 0;
    bool fresh_ = true;  ///< events at 0 have not fired yet
    bool done_ = false;
};

/// One clip played on its own object: from the start each time the object becomes active (when
/// playAutomatically), or when play() is called. A clip that does not loop stops on its last pose.
class LegacyAnimation : public Behaviour<LegacyAnimation> {
public:
    static constexpr const char* kName = "LegacyAnimation";
    AnimationClip clip;
    bool playAutomatically = true;
    Ref<GameObject> eventReceiver;  ///< gets the clip's events; empty: this object

    void describe(Describer& d) override;
    void onEnable() override;
    void update() override;

    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    float time() const { return head_.time(); }

private:
    ClipPlayhead head_;
    bool playing_ = false;
};

/// A state of an Animator: its clip plays while the bool parameter `when` has the value `is`
/// (an empty `when` always holds; the first state that holds wins).
struct AnimatorState {
    std::string name;
    AnimationClip clip;
    std::string when;
    bool is = true;
};

/// An animation state machine: bool parameters choose the state, whose clip poses the object.
/// Switched off, it holds the object where it is.
class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kName = "Animator";
    std::vector<AnimatorState> states;

    void describe(Describer& d) override;
    void update() override;

    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    const std::vector<std::pair<std::string, bool>>& bools() const { return bools_; }
    /// Name of the state playing, "" before the first frame or with no state that holds.
    const std::string& currentState() const { return current_; }

private:
    std::vector<std::pair<std::string, bool>> bools_;
    std::string current_;
    ClipPlayhead head_;
};

}  // namespace eng
