/*
 * Drives the vehicle in the play scene by overriding the two input axes on each fixed step, and
 * plays one whole level unattended on top of that. autoplay writes its choices to the settings,
 * loads the scene and presses Select, then ticks the engine until the run finishes, fails or
 * passes its time limit. The two halves meet in the static switches of PlayAutopilot: autoplay
 * sets them, and the component reads them while the engine ticks. Progress, time and failure are
 * read back from the scene's own components after each tick.
 */
#include "content/play_autopilot.h"

#include <cmath>
#include <cstdio>

#include "content/levels.h"
#include "content/play_progress.h"
#include "content/play_run_clock.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/garage/car_prices.h"
#include "game/keys.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "game/track/player_car.h"
#include "kits/vehicle/vehicle_controller.h"
#include "services/advertising/local_advertising.h"
#include "services/hub.h"

namespace content {

namespace {
const char* const kAxes[] = {"Horizontal", "Vertical"};

// Counted in frames times frameDt: at 0.1 s a frame, the 21st frame in a row below the top is the
// first to exceed it.
constexpr double kOfferWait = 2;  // s under the failure volume's top before a fall counts without an offer

// Takes the revive offer as a player without cash would: the video button, watched to the end.
bool watchReviveVideo(ZireFailScript& f) {
    // Only the local advertising service can be watched to its end from code; with another one
    // this returns false and the caller ends the run at the offer. The video has to be requested
    // first, since videoShowing then tells whether the request was accepted.
    auto* ads = dynamic_cast<services::LocalAdvertising*>(services::hub().ads);
    if (!ads) return false;
    f.revivefunctionality1();
    if (!ads->videoShowing()) return false;
    ads->watchToEnd();
    return true;
}

// The top of the level's failure volume.
float failureTop(const eng::GameObject& level) {
    // Centre height plus half the box: a centre at -30 with a height of 20 gives -20. With no
    // volume the result is so low that the caller's height test does not fire.
    eng::GameObject* f = level.findChild("FailureVolume");
    auto* box = f ? f->getComponent<eng::BoxCollider>() : nullptr;
    return box ? f->transform().position().y + box->size.y / 2 : -1e9f;
}
}  // namespace

void PlayAutopilot::describe(eng::Describer& d) {
    d.field("engaged", engaged);
    d.field("holding", holding_);
}

void PlayAutopilot::fixedUpdate() {
    auto* progress = gameObject().getComponent<LevelProgress>();
    const LevelInfo* level = progress ? progress->level() : nullptr;
    eng::GameObject* car = ZirePlayUI::inst ? &ZirePlayUI::inst->currentCar() : nullptr;
    auto* v = car ? car->getComponent<kits::VehicleController>() : nullptr;
    // Checked on every step, so the axes are released as soon as control is lost, for instance
    // when activeControl drops, and are taken again once it returns.
    if (!engaged || !level || !v || !v->activeControl || !car->activeInHierarchy()) {
        letGo();
        return;
    }
    if (level != line_) {
        pilot_.setLine({level->line, level->lineSpeed});
        novice_.pilot().setLine({level->line, level->lineSpeed});
        line_ = level;
    }
    // A different car starts both drivers afresh, with the novice reseeded so that a seed repeats
    // its run. The same car after a pause in control keeps its state and only finds its place on
    // the line again.
    if (car != car_.get()) {
        pilot_.reset();
        novice_.reset();
        novice_.reseed(noviceSeed);
        car_ = *car;
    } else if (!holding_) {
        // Control is back: a revive may have moved the car.
        pilot_.seek(car->transform().position());
        novice_.seek(car->transform().position());
    }
    kits::Sticks s = novice ? novice_.step(*v, engine().time().deltaTime) : pilot_.step(*v);
    eng::Input& in = engine().input();
    in.overrideAxis(kAxes[0], s.horizontal);
    in.overrideAxis(kAxes[1], s.vertical);
    holding_ = true;
}

// No fixed step follows once the component is disabled, so the overrides would otherwise stay in
// force.
void PlayAutopilot::onDisable() { letGo(); }

void PlayAutopilot::letGo() {
    // Overrides that this component did not set are left alone.
    if (!holding_) return;
    for (const char* a : kAxes) engine().input().overrideAxis(a, std::nullopt);
    holding_ = false;
}

// The run --------------------------------------------------------------------------------------------

std::string AutoplayResult::line(const AutoplayRun& r) const {
    char head[64];
    std::snprintf(head, sizeof head, "mode %d level %d: ", r.mode, r.level + 1);
    if (!finished) return head + why + (revives ? ", revives " + std::to_string(revives) : "");
    char body[96];
    std::snprintf(body, sizeof body, "finished in %.1f s, coins %d, revives %d", seconds, coins, revives);
    return head + std::string(body);
}

AutoplayResult autoplay(eng::Engine& e, const AutoplayRun& r) {
    AutoplayResult out;
    if (r.mode < 0 || r.mode > 2) {
        out.why = "no such mode (0 Duda Dera, 1 Impossible, 2 Deadly)";
        return out;
    }
    auto& s = e.settings();
    // Stored before the scene loads, because PlayStart reads mode and level in its awake to place
    // the vehicles.
    s.setInt(keys::mode, r.mode);
    s.setInt(keys::level_number, r.level);
    s.setInt(keys::MNum, r.car);
    if (r.car > 0) s.setInt(garage::carKey(r.car), 1);
    e.loadSceneNow("PlayMenu");
    // One frame lets the start methods run; the play controller lays out the level there, and
    // level() is read just below.
    e.tick(r.frameDt);

    ZirePlayUI* ui = ZirePlayUI::inst.get();
    auto* progress = e.findComponent<LevelProgress>();
    const LevelInfo* level = progress ? progress->level() : nullptr;
    if (!ui || !level) {
        out.why = "level not available (its file is missing or was refused, see the log)";
        return out;
    }
    out.length = level->length;
    auto* select = ui->Selectbtn ? ui->Selectbtn->getComponent<eng::Button>() : nullptr;
    if (!select || !select->click()) {
        out.why = "the garage's Select could not be pressed";
        return out;
    }
    const eng::GameObject& root = level->gameObject();
    const float floor = failureTop(root);
    auto* clock = e.findComponent<RunClock>();
    // Switched on only after the early returns above, so none of them has to switch it off again.
    PlayAutopilot::engaged = true;
    PlayAutopilot::novice = r.novice;
    PlayAutopilot::noviceSeed = r.seed;
    int below = 0;  // frames under the failure volume's top
    while (true) {
        e.tick(r.frameDt);
        eng::GameObject& car = ui->currentCar();
        out.metres = static_cast<float>(progress->metres);
        out.seconds = clock ? clock->seconds : 0;
        // Tested before the failure checks, so a finish wins over a fall or spikes seen in the
        // same frame.
        if (clock && clock->finished) {
            out.finished = true;
            break;
        }
        for (eng::GameObject* sp : e.findAllWithTag("Sspikes"))
            if (within(car, *sp, {0.9f, 1.5f, 2})) out.why = "ran into spikes";
        // The failure controller's offer or panel: a fall, an empty health bar or the spikes.
        if (ZireFailScript* f = ZireFailScript::inst.get(); f && out.why.empty()) {
            bool offer = f->revivePanel && f->revivePanel->activeInHierarchy();
            bool failed = f->FailPanel && f->FailPanel->activeInHierarchy();
            if (offer && !failed && out.revives < r.revives && watchReviveVideo(*f)) {
                ++out.revives;
                below = 0;
                // Skips the height and time checks for this frame; the next tick comes before the
                // car's position is judged again.
                continue;
            }
            if (offer || failed) {
                player_Car* pc = player_Car::inst.get();
                bool emptyBar = pc && pc->carhealth && pc->carhealth->value() <= 0;
                out.why = failed     ? "the run failed"
                          : emptyBar ? "the health bar ran out (hurdles)"
                                     : "fell into the failure volume";
            }
        }
        if (!out.why.empty()) {
            char at[48];
            std::snprintf(at, sizeof at, " at %.0f m of %.0f m", out.metres, out.length);
            out.why += at;
            break;
        }
        // Under the failure volume's top the offer comes on the next frame; with no revive left, or
        // when none comes (a fall beside the volume), the run is over.
        if (car.transform().position().y < floor) {
            // With no revives left the first frame below the top ends the run; otherwise the count
            // gives the offer time to appear.
            if (out.revives >= r.revives || ++below * r.frameDt > kOfferWait) {
                char why[96];
                std::snprintf(why, sizeof why, "fell off the track at %.0f m of %.0f m", out.metres,
                              out.length);
                out.why = why;
                break;
            }
        } else {
            below = 0;
        }
        if (out.seconds >= r.limit) {
            char why[128];
            std::snprintf(why, sizeof why,
                          "did not finish within %.0f s of game time (stopped at %.0f m of %.0f m)", r.limit,
                          out.metres, out.length);
            out.why = why;
            break;
        }
    }
    // The switches are static and outlive the scene, so leaving them on would have the autopilot
    // drive the next run as well.
    PlayAutopilot::engaged = false;
    PlayAutopilot::novice = false;
    out.coins = s.getInt(keys::coins);
    return out;
}

}  // namespace content
