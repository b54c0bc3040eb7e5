#include "game/replay/ghost_car.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/graphics/graphics.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/run_tape.h"

namespace {
constexpr double kStep = 0.02;  // s of game time per physics step
}

void GhostCar::describe(eng::Describer& d) {
    d.field("body", body);
    d.field("revivePoint", revivePoint);
    d.field("split", split);
    d.field("shown", shown);
}

std::string GhostCar::splitText(double seconds) {
    char b[32];
    // A split that rounds to nothing reads as even, never as "-0.0"; it says what it is measured
    // against, or a bare "+14.5 s" under the gate's notice reads as a bonus.
    double tenth = std::round(seconds * 10) / 10;
    std::snprintf(b, sizeof b, "%s%.1f s VS GHOST", tenth > 0 ? "+" : tenth < 0 ? "-" : "", std::fabs(tenth));
    return b;
}

double GhostCar::ghostSecondsAt(eng::Vec3 where) const {
    std::size_t best = 0;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < run->poses.size(); ++i)
        if (float d = glm::distance(run->poses[i].position(), where); d < nearest) nearest = d, best = i;
    return static_cast<double>(best) * replay::kPoseSteps * kStep;
}

void GhostCar::lateUpdate() {
    if (splitLeft_ > 0 && (splitLeft_ -= engine().time().unscaledDeltaTime) <= 0 && split)
        split->gameObject().setActive(false);
    RunTape* t = tape.get();
    const bool going = run && !run->poses.empty() && t && t->recording() && t->drivingSince();
    bool drawn = going && shown;
    // Where it stands is only ever seen: headless (no frame drawn) it is not worked out.
    if (drawn && engine().drawsFrames()) {
        place(static_cast<double>(t->step() - *t->drivingSince()) / replay::kPoseSteps);
        const eng::Camera* cam = eng::Camera::main(engine());
        // Nearer, the camera's near plane would cut it open: the view from inside the ghost.
        drawn = !cam ||
                glm::distance(cam->transform().position(), transform().position()) > reach + cam->nearClip;
    }
    body->setActive(drawn);
    if (!going || !revivePoint) return;
    const eng::Vec3 at = revivePoint->transform().position();
    if (lastRevive_ && *lastRevive_ != at && shown && !t->done()) showSplit();
    lastRevive_ = at;
}

void GhostCar::place(double poses) {
    const replay::Placement at = replay::placeAt(run->poses, poses);
    transform().setPositionAndRotation(at.position, at.rotation);
}

void GhostCar::showSplit() {
    RunTape* t = tape.get();
    ZirePlayUI* ui = ZirePlayUI::inst.get();
    if (!split || !ui) return;
    const double mine = static_cast<double>(t->step() - *t->drivingSince()) * kStep;
    const double s = mine - ghostSecondsAt(ui->currentCar().transform().position());
    split->text = splitText(s);
    split->color = s <= 0 ? kAhead : kBehind;
    split->gameObject().setActive(true);
    splitLeft_ = kSplitSeconds;
}
