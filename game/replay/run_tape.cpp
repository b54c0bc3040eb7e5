/*
 * Hooks the scene's frames, physics steps, clicks and focus changes to either write a run into
 * `rec_` or drive the car from a stored one. awake() fixes which of the two it is, seeds the
 * random draws and registers the tape with the engine. Around a physics step, fixedStepStarting()
 * sets the inputs on playback and fixedStepDone() records or compares the result; both use
 * `step_`, which advances only at the end of the latter. Once `done_` is set, by finished() or by
 * an overlong recording, the hooks take down nothing more.
 */
#include "game/replay/run_tape.h"

#include <climits>

#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/keys.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/best_run.h"
#include "kits/vehicle/car_controller.h"
#include "kits/vehicle/vehicle_controller.h"
#include "services/hub.h"

namespace {
const char* const kSteer = "Horizontal";
const char* const kThrottle = "Vertical";

// What the car read is already in whole steps.
std::int16_t stickUnits(float v) { return static_cast<std::int16_t>(v * kits::DriveInput::kStickSteps); }
}  // namespace

void RunTape::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("done", done_);
    d.field("revives", revives_);
}

// Creation: the seed, the level and the car; the tap on the engine and on the rewarded videos.
void RunTape::awake() {
    inst = this;
    // Copied once, so changing the static later does not switch a running tape's mode. The record
    // is not owned and must outlive the tape.
    playing_ = playing;
    auto& s = engine().settings();
    if (playing_) {
        rec_.seed = playing_->seed;
        // Starts the step clock where the recording had it, so the same frame times yield physics
        // steps in the same frames.
        engine().setFixedCarry(playing_->carry);
    } else {
        rec_.carry = engine().fixedCarry();
        rec_.build = std::string(replay::buildStamp());
        rec_.mode = s.getInt(keys::mode);
        rec_.level = s.getInt(keys::level_number);
        rec_.garageCar = rec_.car = s.getInt(keys::MNum);
        rec_.seed = static_cast<std::uint32_t>(engine().random().range(0, INT_MAX));
    }
    engine().random().seed(rec_.seed);
    engine().setRunTap(this);
    if (services::Advertising* ads = services::hub().ads; ads && !playing_) {
        adsBefore_ = ads->onRewardedComplete;
        wrapped_ = true;
        ads->onRewardedComplete = [before = adsBefore_] {
            // The tape is looked up when the video completes, not captured, because the callback
            // may be called after the tape is gone. The earlier callback runs either way.
            if (RunTape* t = inst.get(); t && !t->done_)
                t->rec_.events.push_back({static_cast<std::uint32_t>(t->rec_.frames.size()),
                                          replay::Event::Kind::Video,
                                          {},
                                          false});
            if (before) before();
        };
    }
}

// A revive taken: the offer went away without the failure panel.
void RunTape::lateUpdate() {
    ZireFailScript* f = ZireFailScript::inst.get();
    if (!f || done_) return;
    bool offer = f->revivePanel.get() && f->revivePanel->activeInHierarchy();
    bool failed = f->FailPanel.get() && f->FailPanel->activeInHierarchy();
    // Counts only the frame on which the offer disappears: with `offerShown_` true and both panels
    // now hidden it adds one, and the next frame finds `offerShown_` false.
    if (offerShown_ && !offer && !failed) ++revives_;
    offerShown_ = offer;
}

void RunTape::onDestroy() {
    // Another tape may have registered since; its tap must stay.
    if (engine().runTap() == this) engine().setRunTap(nullptr);
    if (services::Advertising* ads = services::hub().ads; ads && wrapped_)
        ads->onRewardedComplete = adsBefore_;
    lift();
}

void RunTape::lift() {
    if (!playing_) return;
    eng::Input& in = engine().input();
    in.overrideAxis(kSteer, std::nullopt);
    in.overrideAxis(kThrottle, std::nullopt);
    in.overrideKey(eng::Key::Space, std::nullopt);
    in.overrideKey(eng::Key::LeftShift, std::nullopt);
}

kits::VehicleController* RunTape::vehicle() {
    ZirePlayUI* ui = play.get();
    if (!ui) return nullptr;
    if (ui->ModleNum != carModel_) {
        // Stored before the lookup, so a model that fails is not tried again on each step; the
        // pointers stay null until the model changes.
        carModel_ = ui->ModleNum;
        car_ = nullptr;
        vehicle_ = nullptr;
        carKit_ = nullptr;
        // A model list without that entry is logged once by the guard; there is no car to follow.
        engine().guard(this, "RunTape", [&] { car_ = &ui->currentCar(); });
        if (car_) {
            vehicle_ = car_->getComponent<kits::VehicleController>();
            carKit_ = car_->getComponent<kits::CarController>();
        }
    }
    return vehicle_;
}

// Per frame and per physics step -------------------------------------------------------------------

void RunTape::frameStarting(double realDt) {
    if (done_ || playing_) return;
    // A longer run is not kept: the reader would refuse it.
    if (rec_.steps.size() >= replay::kMaxSteps || rec_.frames.size() >= replay::kMaxFrames) {
        done_ = true;  // too long to keep
        engine().log().info("run too long to record; it will not be kept");
        return;
    }
    rec_.frames.push_back(realDt);
}

void RunTape::fixedStepStarting() {
    if (!playing_ || done_) return;
    // Past the last recorded step the overrides are removed, so the last input does not stay held.
    if (step_ >= playing_->steps.size()) return lift();
    const replay::Controls& c = playing_->steps[step_];
    eng::Input& in = engine().input();
    in.overrideAxis(kSteer, c.steer / kits::DriveInput::kStickSteps);
    in.overrideAxis(kThrottle, c.throttle / kits::DriveInput::kStickSteps);
    in.overrideKey(eng::Key::Space, c.handbrake);
    in.overrideKey(eng::Key::LeftShift, c.boost);
}

void RunTape::fixedStepDone() {
    if (done_) return;
    kits::VehicleController* v = vehicle();
    if (!playing_) {
        replay::Controls c;
        if (v) {
            const kits::DriveInput& in = v->lastInput();
            c = {stickUnits(in.steer), stickUnits(in.throttle), in.handbrake,
                 carKit_ && carKit_->boostInput()};
        }
        // Pushed even without a vehicle, as neutral controls, so that `steps[k]` is always physics
        // step k.
        rec_.steps.push_back(c);
    }
    // Set once, and losing control later does not reset it. The car is stored here because the
    // garage may have changed the model since awake().
    if (!drivingSince_ && v && v->activeControl) {
        drivingSince_ = step_;
        if (!playing_) {
            rec_.firstPose = static_cast<std::uint32_t>(step_);
            rec_.car = carModel_;
        }
    }
    if (drivingSince_ && car_) {
        const eng::Transform& t = car_->transform();
        // With `firstPose` 121, poses are taken at steps 121, 123, 125.
        if (!playing_ && (step_ - rec_.firstPose) % replay::kPoseSteps == 0) {
            rec_.poses.push_back(replay::Pose::of(t.position(), t.rotation()));
        } else if (playing_ && !partedAt) {
            // poseAt() gives nothing for steps without a pose, so those are skipped. The
            // comparison is between quantised poses, so a difference lost in rounding does not
            // count.
            if (auto want = playing_->poseAt(step_);
                want && !(*want == replay::Pose::of(t.position(), t.rotation())))
                partedAt = step_;
        }
    }
    ++step_;
}

void RunTape::clicked(eng::Button& b) {
    if (done_ || playing_) return;
    // The frame count is the index of the next frame: after three frames, a click is stored with
    // frame 3.
    rec_.events.push_back({static_cast<std::uint32_t>(rec_.frames.size()), replay::Event::Kind::Click,
                           b.gameObject().path(), false});
}

void RunTape::focusChanged(bool focused) {
    if (done_ || playing_) return;
    rec_.events.push_back(
        {static_cast<std::uint32_t>(rec_.frames.size()), replay::Event::Kind::Focus, {}, focused});
}

// The finish -----------------------------------------------------------------------------------------

std::shared_ptr<const replay::RunRecord> RunTape::finished(float seconds) {
    // Read before `done_` is set, so a second call returns null.
    const bool keep = !done_ && !playing_;
    done_ = true;
    lift();
    rec_.seconds = seconds;
    rec_.revives = revives_;
    rec_.coins = engine().settings().getInt(keys::coins);
    // Called for its side effect: it refreshes `car_` for the end pose.
    vehicle();
    if (car_) {
        rec_.endPosition = car_->transform().position();
        rec_.endRotation = car_->transform().rotation();
    }
    return keep ? std::make_shared<const replay::RunRecord>(rec_) : nullptr;
}
