/*
 * Turns a cue into one of four audio sources, through the live instance, and does nothing while
 * that is missing or inactive.
 */
#include "game/menu/ui_sounds.h"

#include "engine/core/engine.h"

void UiSounds::describe(eng::Describer& d) {
    d.field("click", click);
    d.field("purchase", purchase);
    d.field("locked", locked);
    d.field("coin", coin);
}

void UiSounds::cue(Cue c) {
    UiSounds* s = inst.get();
    if (!s || !s->isActiveAndEnabled()) return;
    const std::uint64_t frame = s->engine().time().frameCount;
    // Only clicks are tested: in buyCars, Purchase and Coin share a frame and both play.
    if (c == Cue::Click && s->lastCueFrame_ == frame) return;
    s->lastCueFrame_ = frame;
    switch (c) {
        case Cue::Click:
            s->click->play();
            break;
        case Cue::Purchase:
            s->purchase->play();
            break;
        case Cue::Locked:
            s->locked->play();
            break;
        case Cue::Coin:
            s->coin->play();
            break;
    }
}
