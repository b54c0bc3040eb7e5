/*
 * Saves the player's pose at a checkpoint in two places, the revive point held by ZirePlayUI and
 * the tagged marker, then opens the next checkpoint and leaves the hiding to closethis.
 */
#include "game/track/cpgetter.h"

#include "engine/physics/collider.h"
#include "game/play/zire_play_ui.h"

void cpgetter::describe(eng::Describer& d) {
    d.field("NExtcp", NExtcp);
    d.field("thiscp", thiscp);
    d.field("pointsavedtext", pointsavedtext);
    d.field("cpsound", cpsound);
}

void cpgetter::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& car = other.gameObject();
    // The tag is tested on the touching collider's own object, not on its parents.
    if (car.tag() != "Player") return;
    // Needs a live ZirePlayUI with its position set.
    eng::Transform& revive = ZirePlayUI::instance->position->transform();
    revive.setPosition(car.transform().position());
    revive.setEulerAngles(car.transform().eulerAngles());
    engine().log().info("hahah");
    eng::Ref<eng::GameObject> marker = engine().findWithTag("spwan");
    marker.setName("spwan");
    marker->transform().setPosition(car.transform().position());
    marker->transform().setRotation(car.transform().rotation());
    pointsavedtext->setActive(true);
    cpsound->setActive(true);
    if (NExtcp) NExtcp->setActive(true);
    startRoutine(closethis());
}

// Real time: the notice goes after half a second also in slow motion or paused.
eng::Routine cpgetter::closethis() {
    co_await eng::WaitRealSeconds{0.5};
    pointsavedtext->setActive(false);
    cpsound->setActive(false);
    // Hidden last, after the notice and the sound are already off.
    thiscp->setActive(false);
}
