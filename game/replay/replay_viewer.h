#pragma once
// ReplayViewer plays the run just finished back on the complete panel's "Watch replay": a copy of
// the run's car drives the recorded poses (25 Hz, between them eased) through the level as it is
// now, seen from a chase, an orbit or a trackside camera, paused or at 0.25x, 1x or 4x, and the
// scrub bar seeks to any moment of it. The poses are what the physics gave in the run, so a seek
// either way is a look-up: the run's world, its car, its stored keys and its clock are left as the
// finish left them, and Back shows the complete panel again with nothing changed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"
#include "game/replay/run_record.h"

class RunTape;
class GhostCar;

class ReplayViewer : public eng::Behaviour<ReplayViewer> {
public:
    static constexpr const char* kName = "ReplayViewer";
    enum class View { Chase = 0, Orbit = 1, Trackside = 2 };
    static constexpr float kSpeeds[] = {0.25f, 1, 4};
    static constexpr float kStationSeconds = 3;  ///< s of the run each trackside camera films

    eng::Ref<RunTape> tape;              ///< the run just finished
    eng::Ref<GhostCar> ghost;            ///< put away while watching
    eng::Ref<eng::GameObject> panel;     ///< the viewer's controls
    eng::Ref<eng::GameObject> returnTo;  ///< the complete panel: hidden while watching
    eng::Ref<eng::GameObject> ready;     ///< shown when the panel's count has ended
    eng::Ref<eng::Button> watchBtn;      ///< "Watch replay": works once `ready` shows
    eng::Ref<eng::GameObject> camera;    ///< the viewer's own, seen while watching
    eng::Ref<eng::Slider> scrub;         ///< 0..the run's length, s
    eng::Ref<eng::Text> clock;           ///< "0:12.3 / 0:57.2"
    eng::Ref<eng::Button> pauseBtn, speedBtn, viewBtn;
    /// Builds the look of car model `car` under `parent` (content owns the models).
    std::function<eng::GameObject&(eng::GameObject& parent, int car)> makeBody;

    void describe(eng::Describer& d) override;
    void lateUpdate() override;

    /// "Watch replay": from the start of driving, at 1x, from behind.
    void Watch();
    /// Plays `run` (one with poses) as Watch plays the run just finished.
    void watch(std::shared_ptr<const replay::RunRecord> run);
    void OnPause();
    void OnSpeed();  ///< 0.25x -> 1x -> 4x -> 0.25x
    void OnView();   ///< chase -> orbit -> trackside -> chase
    void OnBack();

    bool watching() const { return run_ != nullptr; }
    double seconds() const { return t_; }  ///< into the run's driving
    double length() const;                 ///< s from the first pose to the last
    void seek(double seconds);
    View view() const { return view_; }
    bool paused() const { return paused_; }
    float speed() const { return kSpeeds[speed_]; }

private:
    bool followScrub();
    void placeAll(float realDt, bool snap);
    void showState();

    std::shared_ptr<const replay::RunRecord> run_;
    eng::GameObject* body_ = nullptr;
    int bodyCar_ = -1;
    double t_ = 0;
    float shownScrub_ = 0;  // what the viewer last put on the bar: anything else is the player's seek
    bool paused_ = false;
    int speed_ = 1;
    View view_ = View::Chase;
    float orbit_ = 0;             // degrees round the car
    eng::Vec3 heading_{0, 0, 1};  // the chase camera's, eased
    // Put away while watching, given back by Back.
    std::vector<eng::Ref<eng::MeshRenderer>> hidden_;
    bool ghostShown_ = true;
};
