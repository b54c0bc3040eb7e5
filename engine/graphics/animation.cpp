/*
 * Plays keyframed clips and calls handlers by name. Each frame a player moves its play head by the
 * scaled frame time; the head poses the target first and then sends the events it passed, so
 * handlers see the new pose. Messages reach a component through its own description, where a
 * finder picks out the handler, and run under the engine's guard. The head keeps the time and the
 * finished flag, so it needs a restart before another clip plays from its beginning.
 */
#include "engine/graphics/animation.h"

#include <cmath>

#include "engine/core/engine.h"

namespace eng {

std::pair<Vec3, Vec3> AnimationClip::sample(float t) const {
    if (t <= keys.front().time) return {keys.front().position, keys.front().euler};
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe &a = keys[i - 1], &b = keys[i];
        if (t <= b.time) {
            // Earlier keys were ruled out, so t lies past a: keys at 1 and 3 with t = 1.5 give u =
            // 0.25.
            float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
            // Euler angles blend as numbers, so a key at 360 after one at 0 is a whole turn.
            return {lerp(a.position, b.position, u), a.euler + (b.euler - a.euler) * u};
        }
    }
    return {keys.back().position, keys.back().euler};
}

namespace {

// Finds one no-argument handler by name in a component's description.
class HandlerFinder : public DescriberBase {
public:
    explicit HandlerFinder(const std::string& name) : name_(name) {}
    void handler(const char* n, const std::function<void()>& fn) override {
        if (!found && name_ == n) found = fn;
    }
    using DescriberBase::handler;
    std::function<void()> found;

private:
    const std::string& name_;
};

}  // namespace

bool sendMessage(GameObject& go, const std::string& function) {
    bool any = false;
    std::vector<Component*> list;
    // Handlers may add or remove components, so the loop walks its own list of pointers.
    for (auto& c : go.components()) list.push_back(c.get());
    for (Component* c : list) {
        if (!c->alive()) continue;
        HandlerFinder f(function);
        c->describe(f);
        if (!f.found) continue;
        // Set before the call, so a handler that throws still counts as found.
        any = true;
        go.engine().guard(c, function.c_str(), f.found);
    }
    return any;
}

bool ClipPlayhead::advance(const AnimationClip& clip, float dt, GameObject& target, GameObject& receiver) {
    if (done_) return false;
    float len = clip.length();
    float from = time_, to = time_ + dt;
    bool wrapped = false, ended = false;
    // At 1.9 in a clip of 2 s, a step of 0.3 wraps to 0.2, and events after 1.9 or up to 0.2 are
    // due. The length test keeps fmod from a zero divisor.
    if (clip.loop && len > 0 && to >= len) {
        to = std::fmod(to, len);
        wrapped = true;
    } else if (!clip.loop && to >= len) {
        to = len;
        ended = true;
    }
    time_ = to;
    if (!clip.keys.empty()) {
        auto [pos, euler] = clip.sample(time_);
        if (clip.animatePosition) target.transform().setLocalPosition(pos);
        if (clip.animateRotation) target.transform().setLocalEulerAngles(euler);
    }
    // Events whose time lies in (from, to], and those at 0 on the first step.
    bool fresh = std::exchange(fresh_, false);
    auto due = [&](float t) {
        bool inFirst = wrapped ? (t > from || t <= to) : (t > from && t <= to);
        return inFirst || (fresh && t <= 0);
    };
    // The receiver is checked again for each event, because an earlier handler may destroy it.
    for (const auto& ev : clip.events)
        if (due(ev.time) && receiver.alive()) sendMessage(receiver, ev.function);
    if (ended) done_ = true;
    return ended;
}

void LegacyAnimation::describe(Describer& d) {
    d.text("clip", clip.name);
    d.field("playAutomatically", playAutomatically);
    d.field("playing", playing_);
    d.field("eventReceiver", eventReceiver);
    d.handler("Play", [this] { play(); });
    d.handler("Stop", [this] { stop(); });
}

void LegacyAnimation::onEnable() {
    if (playAutomatically) play();
}

void LegacyAnimation::play() {
    head_.restart();
    playing_ = true;
}

void LegacyAnimation::update() {
    if (!playing_) return;
    GameObject& receiver = eventReceiver ? *eventReceiver : gameObject();
    if (head_.advance(clip, engine().time().deltaTime, gameObject(), receiver)) playing_ = false;
}

void Animator::describe(Describer& d) { d.text("state", current_); }

void Animator::setBool(const std::string& name, bool v) {
    for (auto& [k, b] : bools_)
        if (k == name) {
            b = v;
            return;
        }
    bools_.emplace_back(name, v);
}

bool Animator::getBool(const std::string& name) const {
    for (auto& [k, b] : bools_)
        if (k == name) return b;
    // An unset parameter reads as false, so a state with is = false can hold from the start.
    return false;
}

void Animator::update() {
    const AnimatorState* pick = nullptr;
    for (const auto& s : states)
        if (s.when.empty() || getBool(s.when) == s.is) {
            pick = &s;
            break;
        }
    if (!pick) {
        // Forgetting the name makes the same state start over when it next holds.
        current_.clear();
        return;
    }
    if (pick->name != current_) {
        current_ = pick->name;
        head_.restart();
    }
    head_.advance(pick->clip, engine().time().deltaTime, gameObject(), gameObject());
}

}  // namespace eng
