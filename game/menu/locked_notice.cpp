/*
 * Fills and opens the notice panel, then closes it through a delayed call.
 */
#include "game/menu/locked_notice.h"

#include "game/menu/ui_sounds.h"

void LockedNotice::describe(eng::Describer& d) {
    d.field("panel", panel);
    d.field("text", text);
    d.field("seconds", seconds);
    d.handler("hide", [this] { hide(); });
}

void LockedNotice::show(const std::string& why) {
    text->text = why;
    panel->setActive(true);
    UiSounds::cue(UiSounds::Cue::Locked);
    // Without this, a second tap after 1.5 s would lose its notice 0.5 s later.
    cancelInvoke("hide");
    invoke("hide", seconds, [this] { hide(); });
}

void LockedNotice::hide() { panel->setActive(false); }

std::string LockedNotice::levelReason(int level) {
    return "Finish level " + std::to_string(level) + " to open";
}
