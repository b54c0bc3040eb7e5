/*
 * Plays a stunt by borrowing another object's motion, with the camera swap and slow motion set on
 * enable and undone on disable and at the animation's end.
 */
#include "game/track/stunt_player.h"

void stunt_player::describe(eng::Describer& d) {
    d.field("player", player);
    d.field("player2on", player2on);
    d.field("cameraoff", cameraoff);
    d.handler("aniend", [this] { aniend(); });
}

void stunt_player::onEnable() {
    player->setActive(true);
    if (cameraoff) {
        engine().setTimeScale(kStuntScale);
        cameraoff->setActive(false);
    }
}

void stunt_player::onDisable() {
    if (cameraoff) cameraoff->setActive(true);
}

void stunt_player::update() {
    eng::Transform& from = player->transform();
    // Local values are copied, so double and path coincide only while their parents share one
    // world pose.
    transform().setLocalPosition(from.localPosition());
    transform().setLocalEulerAngles(from.localEulerAngles());
}

void stunt_player::aniend() {
    // Hiding the double is also what brings cameraoff back, through onDisable.
    gameObject().setActive(false);
    player2on->setActive(true);
    engine().setTimeScale(1);
}
