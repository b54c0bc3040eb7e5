#include "game/replay/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/play/best_time.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/ghost_car.h"
#include "game/replay/run_tape.h"

namespace {
constexpr double kPoseSeconds = replay::kPoseSteps * 0.02;  // s of game time between two poses
constexpr float kChaseBack = 9, kChaseUp = 3.5f, kOrbitRadius = 11, kOrbitUp = 4;
constexpr float kOrbitDegreesPerSecond = 24;  // real time: it turns while paused too
constexpr float kTracksideAside = 11, kTracksideUp = 4.5f;
// The trackside camera zooms to keep the car about this many metres across its view.
constexpr float kTracksideFrame = 14, kFieldOfView = 60, kNarrowest = 10;
const char* const kViewNames[] = {"CHASE", "ORBIT", "TRACKSIDE"};
const char* const kSpeedNames[] = {"0.25x", "1x", "4x"};

eng::Vec3 flat(eng::Vec3 v) {
    v.y = 0;
    const float n = glm::length(v);
    return n > 1e-4f ? v / n : eng::Vec3{0, 0, 1};
}
}  // namespace

void ReplayViewer::describe(eng::Describer& d) {
    d.field("panel", panel);
    d.field("returnTo", returnTo);
    d.field("ready", ready);
    d.field("watchBtn", watchBtn);
    d.field("camera", camera);
    d.field("scrub", scrub);
    d.field("clock", clock);
    d.field("pauseBtn", pauseBtn);
    d.field("speedBtn", speedBtn);
    d.field("viewBtn", viewBtn);
    d.field("lastCoin", lastCoin);
    d.handler("Watch", [this] { Watch(); });
    d.handler("OnPause", [this] { OnPause(); });
    d.handler("OnSpeed", [this] { OnSpeed(); });
    d.handler("OnView", [this] { OnView(); });
    d.handler("OnBack", [this] { OnBack(); });
}

double ReplayViewer::length() const { return run_ ? run_->drivingSeconds() : 0; }

void ReplayViewer::Watch() {
    RunTape* t = tape.get();
    if (!t || !t->done() || !ready->activeInHierarchy()) return;
    watch(std::make_shared<const replay::RunRecord>(t->record()));
}

void ReplayViewer::watch(std::shared_ptr<const replay::RunRecord> run) {
    if (watching() || !run || run->poses.empty()) return;
    run_ = std::move(run);
    if (bodyCar_ != run_->car) {
        if (body_) engine().destroy(*body_);
        body_ = makeBody ? &makeBody(gameObject(), run_->car) : nullptr;
        bodyCar_ = run_->car;
    }
    if (body_) body_->setActive(true);
    if (!piecesHolder_ && makePieces) {
        piecesHolder_ = &engine().create("Pieces", &gameObject());
        piecesHolder_->setActive(false);
        pieces_ = makePieces(*piecesHolder_);
    }
    if (piecesHolder_) piecesHolder_->setActive(true);
    // The player's car stays where the finish left it, only unseen; the ghost waits.
    hidden_.clear();
    if (ZirePlayUI* ui = ZirePlayUI::inst.get())
        for (auto* m : ui->currentCar().getComponentsInChildren<eng::MeshRenderer>())
            if (m->enabled()) {
                m->setEnabled(false);
                hidden_.emplace_back(*m);
            }
    if (GhostCar* g = ghost.get()) {
        ghostShown_ = g->shown;
        g->shown = false;
        g->body->setActive(false);
    }
    // The live scene holds still while its parts show the replay's moment.
    timeScale_ = engine().timeScale();
    engine().setTimeScale(0);
    showWorld(run_);
    t_ = 0;
    paused_ = false;
    speed_ = 1;
    view_ = View::Chase;
    scrub->maxValue = static_cast<float>(length());
    returnTo->setActive(false);
    panel->setActive(true);
    camera->setActive(true);
    placeAll(0, true);
    showState();
}

// A drag on the bar (a pointer or a touch) is a seek; taken before anything else moves the bar.
bool ReplayViewer::followScrub() {
    if (!watching() || scrub->value() == shownScrub_) return false;
    seek(scrub->value());
    return true;
}

void ReplayViewer::OnPause() {
    followScrub();
    paused_ = !paused_;
    // Played again from its end: from the start.
    if (!paused_ && t_ >= length()) t_ = 0;
    showState();
}

void ReplayViewer::OnSpeed() {
    followScrub();
    speed_ = (speed_ + 1) % static_cast<int>(std::size(kSpeeds));
    showState();
}

void ReplayViewer::OnView() {
    followScrub();
    view_ = static_cast<View>((static_cast<int>(view_) + 1) % 3);
    placeAll(0, true);
    showState();
}

void ReplayViewer::OnBack() {
    if (!watching()) return;
    run_ = nullptr;
    writeParts([this](std::size_t i) { return before_[i]; }, false);
    for (Made& m : made_)
        if (m.object) engine().destroy(*m.object);
    made_.clear();
    parts_.clear();
    before_.clear();
    lastCoin.reset(nullptr);
    engine().setTimeScale(timeScale_);
    camera->setActive(false);
    panel->setActive(false);
    if (body_) body_->setActive(false);
    if (piecesHolder_) piecesHolder_->setActive(false);
    for (auto& m : hidden_)
        if (m) m->setEnabled(true);
    hidden_.clear();
    if (GhostCar* g = ghost.get()) g->shown = ghostShown_;
    returnTo->setActive(true);
}

void ReplayViewer::seek(double seconds) {
    if (!watching()) return;
    t_ = std::clamp(seconds, 0.0, length());
    placeAll(0, true);
    showState();
}

void ReplayViewer::lateUpdate() {
    if (!watching()) {
        // The reward's count plays out on the panel first: the viewer hides it.
        RunTape* t = tape.get();
        watchBtn->interactable = t && t->done() && ready->activeInHierarchy();
        return;
    }
    // Held still while watched: a write of the time scale meanwhile is the one Back gives back.
    if (engine().timeScale() != 0) {
        timeScale_ = engine().timeScale();
        engine().setTimeScale(0);
    }
    const float dt = engine().time().unscaledDeltaTime;
    if (followScrub()) return;
    if (!paused_) {
        t_ = std::min(length(), t_ + static_cast<double>(dt * speed()));
        // At the end it holds there, paused, ready to be played again from the start.
        if (t_ >= length()) paused_ = true;
    }
    orbit_ = std::fmod(orbit_ + dt * kOrbitDegreesPerSecond, 360.0f);
    placeAll(dt, false);
    showState();
}

// The run played again from its start, once per run watched; the live parts are matched to it by
// place and name, or the replay shows the car alone.
void ReplayViewer::showWorld(std::shared_ptr<const replay::RunRecord> run) {
    if (!rerun || !worldParts) return;
    if (!worldOf_ || !(*worldOf_ == *run)) {
        world_ = nullptr;
        worldOf_ = run;
        auto w = rerun(*run);
        if (auto* why = std::get_if<std::string>(&w)) {
            engine().log().info("replay shows the car only: " + *why);
            return;
        }
        world_ = std::make_shared<const replay::WorldTimeline>(std::move(std::get<replay::WorldTimeline>(w)));
    }
    if (!world_) return;
    const std::vector<eng::GameObject*> live = worldParts();
    if (live.size() != world_->parts.size()) {
        engine().log().info("replay shows the car only: the level's parts are not the run's");
        return;
    }
    double last = -1;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (live[i]->name() != world_->parts[i].name) {
            parts_.clear();
            before_.clear();
            engine().log().info("replay shows the car only: the level's parts are not the run's");
            return;
        }
        parts_.emplace_back(*live[i]);
        before_.push_back(replay::PartState::of(*live[i]));
        if (const double at = world_->lastHidden(i); live[i]->tag() == "coin" && at > last) {
            last = at;
            lastCoin = *live[i];
        }
    }
}

// What a part's own handlers make as the viewer writes it (a coin's pickup sparkle as it goes) is
// the viewer's doing: shown a moment while the replay plays on (its own end waits on the live
// scene's clock, which is stopped), removed at once after a jump and on Back.
void ReplayViewer::writeParts(const std::function<replay::PartState(std::size_t)>& state, bool playingOn) {
    const std::size_t made = engine().objects().size();
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i]) state(i).applyTo(*parts_[i]);
    const double now = engine().time().unscaledTime;
    const auto& all = engine().objects();
    for (std::size_t k = made; k < all.size(); ++k)
        if (!all[k]->parent()) made_.push_back({*all[k], playingOn ? now + kEffectSeconds : now});
    std::erase_if(made_, [&](Made& m) {
        if (!m.object) return true;
        if (m.until > now) return false;
        engine().destroy(*m.object);
        return true;
    });
}

void ReplayViewer::placeAll(float realDt, bool snap) {
    writeParts([this](std::size_t i) { return world_->at(i, t_); }, !snap);
    const replay::Placement car = replay::placeAt(run_->poses, t_ / kPoseSeconds);
    // In a stunt the run showed its double flying round the car (or nothing): the cameras film that.
    const replay::PartState stand =
        world_ ? replay::WorldTimeline::at(world_->standIn, t_) : replay::kNoStandIn;
    const eng::Vec3 subject = stand.active && stand.shown ? stand.position : car.position;
    if (world_ && world_->pieces.size() == pieces_.size())
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const replay::PartState p = replay::WorldTimeline::at(world_->pieces[i], t_);
            pieces_[i]->setActive(p.active);
            if (p.active) pieces_[i]->transform().setPositionAndRotation(p.position, p.rotation);
        }
    if (body_) {
        body_->setActive(!stand.active || stand.shown);
        if (stand.active)
            body_->transform().setPositionAndRotation(stand.position, stand.rotation);
        else
            body_->transform().setPositionAndRotation(car.position, car.rotation);
    }
    const eng::Vec3 ahead = flat(car.rotation * eng::Vec3{0, 0, 1});
    // The chase camera swings round behind the car over a fraction of a second: a roll in a stunt
    // does not whip it about.
    heading_ = snap ? ahead : flat(glm::mix(heading_, ahead, std::min(1.0f, realDt * 4 * speed())));
    eng::Vec3 at{0};
    switch (view_) {
        case View::Chase:
            at = car.position - heading_ * kChaseBack + eng::Vec3{0, kChaseUp, 0};
            break;
        case View::Orbit: {
            const float a = glm::radians(orbit_);
            at = subject + eng::Vec3{std::sin(a) * kOrbitRadius, kOrbitUp, std::cos(a) * kOrbitRadius};
            break;
        }
        case View::Trackside: {
            // A camera beside the road every few seconds of the run, each filming its stretch.
            const double station = (std::floor(t_ / kStationSeconds) + 0.5) * kStationSeconds;
            const replay::Placement s = replay::placeAt(run_->poses, station / kPoseSeconds);
            const eng::Vec3 side = flat(s.rotation * eng::Vec3{1, 0, 0});
            at = s.position + side * kTracksideAside + eng::Vec3{0, kTracksideUp, 0};
            break;
        }
    }
    camera->transform().setPosition(at);
    camera->transform().lookAt(subject + eng::Vec3{0, 1, 0});
    if (auto* lens = camera->getComponent<eng::Camera>()) {
        const float far = glm::distance(at, subject);
        lens->fieldOfView =
            view_ == View::Trackside
                ? std::clamp(glm::degrees(2 * std::atan(kTracksideFrame / 2 / far)), kNarrowest, kFieldOfView)
                : kFieldOfView;
    }
}

void ReplayViewer::showState() {
    shownScrub_ = static_cast<float>(t_);
    scrub->setValue(shownScrub_);
    shownScrub_ = scrub->value();
    clock->text =
        play::formatClock(static_cast<float>(t_)) + " / " + play::formatClock(static_cast<float>(length()));
    pauseBtn->label = paused_ ? "PLAY" : "PAUSE";
    speedBtn->label = kSpeedNames[speed_];
    viewBtn->label = kViewNames[static_cast<int>(view_)];
}
