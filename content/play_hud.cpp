#include "content/play_hud.h"

#include <algorithm>
#include <cmath>

#include "content/play_run_clock.h"
#include "game/play/best_time.h"
#include "game/play/zire_play_ui.h"
#include "kits/vehicle/vehicle_controller.h"

namespace content {

void DrivingReadout::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("clock", clock);
    d.field("speedText", speedText);
    d.field("timeText", timeText);
    d.field("every", every);
}

// Shown again after a pause or the garage: the readouts are right at once.
void DrivingReadout::onEnable() { refresh(); }

void DrivingReadout::update() {
    since_ += engine().time().unscaledDeltaTime;
    if (since_ < every) return;
    since_ = 0;
    refresh();
}

void DrivingReadout::refresh() {
    auto* v = play->currentCar().getComponent<kits::VehicleController>();
    float kmh = v && std::isfinite(v->speed) ? std::min(std::fabs(v->speed), 999.0f) : 0.0f;
    // Short texts: no heap allocation, and the label is only written when it changes.
    if (const long k = std::lround(kmh); k != kmh_) kmh_ = k, speed_ = std::to_string(k);
    if (const long t = ::play::clockTenths(clock->seconds); t != tenths_)
        tenths_ = t, time_ = ::play::formatClock(clock->seconds);
    if (speedText->text != speed_) speedText->text = speed_;
    if (timeText->text != time_) timeText->text = time_;
}

}  // namespace content
