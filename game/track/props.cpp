/*
 * Props that answer a trigger contact, their own activation or start, or a named event by
 * switching objects and components on or off, keeping no record of what they changed.
 */
#include "game/track/props.h"

#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"

namespace {
// A required child: using it when absent stops the handler with the usual missing-reference line.
eng::GameObject& firstChild(eng::GameObject& g, const char* what) {
    eng::Ref<eng::GameObject> c = g.child(0);
    // The label has to be in place before the dereference below, which is where an absent child is
    // reported.
    c.setName(what);
    return *c;
}
}  // namespace

void glass::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    eng::Ref<eng::MeshRenderer> pane = gameObject().getComponent<eng::MeshRenderer>();
    pane.setName("MeshRenderer");
    // Only the renderer goes off: the pieces are a child of this object and would stay hidden if
    // the whole object were deactivated.
    pane->setEnabled(false);
    firstChild(gameObject(), "shattered pieces (first child)").setActive(true);
}

void on_off::describe(eng::Describer& d) {
    d.field("on", on);
    d.field("off", off);
    d.field("sound1", sound1);
    d.handler("select_buttoncall", [this] { select_buttoncall(); });
}

void on_off::select_buttoncall() {
    for (auto& o : on) o->setActive(true);
    // Runs after the loop above, so an object listed in both ends up hidden.
    for (auto& o : off) o->setActive(false);
    for (auto& s : sound1) s->setEnabled(true);
}

void ani_off::describe(eng::Describer& d) {
    d.field("selection", selection);
    d.field("ani", ani);
    d.handler("offani", [this] { offani(); });
}

void ani_off::onEnable() {
    if (selection->activeInHierarchy()) ani->setEnabled(true);
}

void Zedivovovo::start() {
    eng::Ref<eng::GameObject> boost = engine().findWithTag("booost");
    boost.setName("booost");
    firstChild(*boost, "boost flame (first child of \"booost\")").setActive(true);
}

void starsound::describe(eng::Describer& d) {
    d.field("soundstars", soundstars);
    d.handler("sound", [this] { sound(); });
}
