/*
 * Polls the play controller's model number in lateUpdate and redraws the card only when it differs
 * from the model last drawn.
 */
#include "game/garage/garage_card.h"

#include "game/play/zire_play_ui.h"

namespace garage {

void GarageCard::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("name", name);
    d.field("speed", speed);
    d.field("grip", grip);
    d.field("boost", boost);
}

void GarageCard::lateUpdate() {
    if (play->ModleNum != shown_) show(play->ModleNum);
}

void GarageCard::show(int model) {
    shown_ = model;
    // A negative or past-the-end model falls back to default stats, blank name and empty bars.
    const bool known = model >= 0 && model < static_cast<int>(cars.size());
    const CarStats none;
    const CarStats& c = known ? cars[static_cast<std::size_t>(model)] : none;
    name->text = c.name;
    speed->setFillAmount(c.speed);
    grip->setFillAmount(c.grip);
    boost->setFillAmount(c.boost);
}

}  // namespace garage
