#pragma once
// A listener on what drives a run: each frame's real step, the physics steps, the clicks and the
// window's focus. A replay recorder takes them down; a replay player sets the inputs of each step
// before it runs. One tap at a time, set on the engine; it must outlive its registration.
namespace eng {

class Button;

class RunTap {
public:
    virtual ~RunTap() = default;
    /// At the start of Engine::tick, with the real step as given (before it is capped).
    virtual void frameStarting(double /*realDt*/) {}
    /// Before the fixedUpdate of a physics step.
    virtual void fixedStepStarting() {}
    /// After the physics step has moved the bodies and delivered its contacts.
    virtual void fixedStepDone() {}
    /// A button that took a click (its handlers are about to run).
    virtual void clicked(Button& /*b*/) {}
    virtual void focusChanged(bool /*focused*/) {}
};

}  // namespace eng
