/*
 * Adds up a run's time frame by frame and, on the frame the run ends, settles its best-time flag,
 * medal and captions. update() does the counting and hands over to finish() once; the finished
 * flag then keeps both from running again. Nothing is stored here: finish() leaves the writes as a
 * callback on the finish controller, which supplies the settings store when it calls it.
 */
#include "content/play_run_clock.h"

#include <cmath>
#include <memory>

#include "content/levels.h"
#include "content/play_progress.h"
#include "content/ui_builder.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/play/best_time.h"
#include "game/play/medal.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/best_run.h"
#include "game/replay/run_tape.h"
#include "kits/vehicle/vehicle_controller.h"

namespace content {

bool within(const eng::GameObject& car, const eng::GameObject& zone, eng::Vec3 slack) {
    auto* box = zone.getComponent<eng::BoxCollider>();
    if (!box) return false;
    // The offset is turned into the zone's own frame, so a rotated zone is tested along its own
    // sides. With size.z 4 and slack.z 1, local.z may run from -3 to 3.
    eng::Vec3 local = glm::inverse(zone.transform().rotation()) *
                      (car.transform().position() - zone.transform().position());
    return std::fabs(local.x) <= box->size.x / 2 + slack.x &&
           std::fabs(local.y) <= box->size.y / 2 + slack.y && std::fabs(local.z) <= box->size.z / 2 + slack.z;
}

void RunClock::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("progress", progress);
    d.field("timeText", timeText);
    d.field("newBestMark", newBestMark);
    d.field("seconds", seconds);
    d.field("finished", finished);
    d.field("newBest", newBest);
    d.field("medal", medal);
}

void RunClock::update() {
    // finish() uses the level without a null check and relies on this guard.
    if (finished || !progress->level()) return;
    // The finish controller of the level in play has started its sequence (the finish zone or an
    // alternative finish): the run ends on the frame that happened.
    if (ZireParkingbarScrip* f = ZireParkingbarScrip::inst.get();
        f && f->started && f->gameObject().activeInHierarchy()) {
        finish();
        return;
    }
    eng::GameObject& car = play->currentCar();
    auto* v = car.getComponent<kits::VehicleController>();
    if (!v || !v->activeControl || !car.activeInHierarchy()) return;
    seconds += engine().time().deltaTime;
}

void RunClock::finish() {
    finished = true;
    const LevelInfo* level = progress->level();
    auto& s = engine().settings();
    // Empty when no best is stored; the caption below then shows the time alone.
    auto before = ::play::readBestTime(s, level->mode, level->index);
    newBest = ::play::beatsBestTime(s, level->mode, level->index, seconds);
    // The run as recorded, to keep as the level's best run when it is the fastest kept.
    std::shared_ptr<const replay::RunRecord> run;
    if (RunTape* tape = RunTape::inst.get()) run = tape->finished(seconds);
    // Stored with the reward, in its transaction; the controller that started the finish pays it.
    const ::play::Medal medalWon = ::play::medalFor(seconds, level->par);
    medal = static_cast<int>(medalWon);
    if (medalText) {
        medalText->text = ::play::medalName(medalWon);
        medalText->color = ui::colors::medal(medal);
    }
    if (ZireParkingbarScrip* f = ZireParkingbarScrip::inst.get(); f) {
        // The callback outlives this call, so it holds copies of the values and a share of the
        // recorded run; only the log is held by reference.
        f->finishWrites = [mode = level->mode, index = level->index, t = seconds, best = newBest, run,
                           m = medalWon, &log = engine().log()](eng::Settings& st) {
            if (best) ::play::offerBestTime(st, mode, index, t);
            ::play::offerMedal(st, mode, index, m);
            // Null when the scene had no tape or the tape gave no record; time and medal are still
            // offered.
            if (run) replay::offerBestRun(st, log, *run);
        };
    }
    if (timeText) {
        std::string t = "TIME " + ::play::formatSeconds(seconds);
        if (before && !newBest) t += "   BEST " + ::play::formatSeconds(*before);
        timeText->text = t;
    }
    if (newBestMark) newBestMark->setActive(newBest);
}

}  // namespace content
