#pragma once
// The small scripted props of tracks and panels. Each works only on what its fields name; the
// scene's buttons and animation events call the public handlers.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/animation.h"

using PropRef = eng::Ref<eng::GameObject>;

/// A glass pane: the vehicle driving through it hides the pane's picture (the mesh on this object)
/// and shows the shattered pieces, its first child, for the rest of the run.
class glass : public eng::Behaviour<glass> {
public:
    static constexpr const char* kName = "glass";
    void onTriggerEnter(eng::Collider& other) override;
};

/// The end-of-track burst: anything entering the volume shows the particles.
class endpartiii : public eng::Behaviour<endpartiii> {
public:
    static constexpr const char* kName = "endpartiii";
    PropRef particllles;
    void describe(eng::Describer& d) override { d.field("particllles", particllles); }
    void onTriggerEnter(eng::Collider&) override { particllles->setActive(true); }
};

/// Hides its own object when an event calls iff().
class destroy : public eng::Behaviour<destroy> {
public:
    static constexpr const char* kName = "destroy";
    void describe(eng::Describer& d) override {
        d.handler("iff", [this] { iff(); });
    }
    void iff() { gameObject().setActive(false); }
};

/// Hides the advertising icon holder whenever its own object is shown.
class on_enable : public eng::Behaviour<on_enable> {
public:
    static constexpr const char* kName = "on_enable";
    PropRef iconads;
    void describe(eng::Describer& d) override { d.field("iconads", iconads); }
    void onEnable() override { iconads->setActive(false); }
};

/// A button's switch: shows `on`, hides `off`, switches on `sound1`, each in index order.
class on_off : public eng::Behaviour<on_off> {
public:
    static constexpr const char* kName = "on_off";
    std::vector<PropRef> on, off;
    std::vector<eng::Ref<eng::AudioSource>> sound1;
    void describe(eng::Describer& d) override;
    void select_buttoncall();
};

/// Switches an animation on when its object is shown while `selection` is in the scene; only
/// offani() switches it off.
class ani_off : public eng::Behaviour<ani_off> {
public:
    static constexpr const char* kName = "ani_off";
    PropRef selection;
    eng::Ref<eng::Animator> ani;
    void describe(eng::Describer& d) override;
    void onEnable() override;
    void offani() { ani->setEnabled(false); }
};

/// The boost-flame primer: shows the flame (first child of the object tagged "booost") once.
class Zedivovovo : public eng::Behaviour<Zedivovovo> {
public:
    static constexpr const char* kName = "Zedivovovo";
    void start() override;
};

/// Plays the star sound when an event calls sound().
class starsound : public eng::Behaviour<starsound> {
public:
    static constexpr const char* kName = "starsound";
    eng::Ref<eng::AudioSource> soundstars;
    void describe(eng::Describer& d) override;
    void sound() { soundstars->play(); }
};
