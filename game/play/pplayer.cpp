/*
 * Ends the run when the vehicle touches a spike. The push, the notice and the muting happen at
 * once in the trigger handler, while the failure panel and the slowdown follow from a routine.
 */
#include "game/play/pplayer.h"

#include "engine/graphics/graphics.h"
#include "engine/physics/rigidbody.h"

void Pplayer::describe(eng::Describer& d) {
    d.field("FailPanel", FailPanel);
    d.field("FailText", FailText);
    d.field("carControlsPanel", carControlsPanel);
    d.field("blastobj", blastobj);
}

void Pplayer::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != kSpikeTag) return;
    blastobj->setActive(true);
    eng::Ref<eng::Rigidbody> body = gameObject().getComponent<eng::Rigidbody>();
    body.setName("Pplayer's Rigidbody");
    body->addForce(kBlast, eng::ForceMode::Force);
    // The spike stops moving: its animation is on its own object or the nearest parent that has one.
    for (eng::GameObject* g = &other.gameObject(); g; g = g->parent())
        if (auto* anim = g->getComponent<eng::LegacyAnimation>()) {
            // The search stops at the nearest animation, so those further up the hierarchy keep
            // playing.
            anim->setEnabled(false);
            break;
        }
    if (eng::GameObject* first = engine().findWithTag(kSpikeTag)) first->setActive(false);
    carControlsPanel->setActive(false);
    FailText->setActive(true);
    engine().audio().setListenerVolume(0);
    startRoutine(levelFail());
}

eng::Routine Pplayer::levelFail() {
    co_await eng::WaitSeconds{kPanelDelay};
    FailPanel->setActive(true);
    engine().log().info(" level fail");
    // Slowing down has to come after the wait, which counts scaled time: at 0.001 the 5 s delay
    // would last 5000 s.
    engine().setTimeScale(kFailedTimeScale);
}
