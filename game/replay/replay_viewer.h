#pragma once
// ReplayViewer plays the run just finished back on the complete panel's "Watch replay": a copy of
// the run's car drives the recorded poses (25 Hz, between them eased) and the level's changing
// parts (coins, glass, checkpoints, nitro, hurdles, props) are shown as they were at that moment of
// the run, with the stunt double in the car's place while a stunt played, seen from a chase, an orbit or a
// trackside camera, paused or at 0.25x, 1x or 4x, and the scrub bar seeks to any moment of it, back or on.
// What the world did comes from the run played again headless from its start in an engine of its own when
// Watch is pressed (`rerun`), kept as a timeline, so a seek either way is a look-up. While watching, the live
// scene holds still (time scale 0) and its parts are only written over; Back puts every part, the car, the
// ghost and the time scale back as the finish left them, so nothing of the run changes.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"
#include "game/replay/run_record.h"
#include "game/replay/world_timeline.h"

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
    /// What the level's changing parts did through a run, or why it could not be known (content
    /// plays the run again headless); unset: only the car is replayed.
    std::function<std::variant<replay::WorldTimeline, std::string>(const replay::RunRecord&)> rerun;
    /// The live scene's changing parts, in the order of the timeline's.
    std::function<std::vector<eng::GameObject*>()> worldParts;
    /// Makes still copies of the stunts' pieces under `parent`, in the order of the timeline's.
    std::function<std::vector<eng::GameObject*>(eng::GameObject& parent)> makePieces;
    /// The coin the run took last, while watching (none if it took none): shown before that moment
    /// of the replay, gone after it.
    eng::Ref<eng::GameObject> lastCoin;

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
    void showWorld(std::shared_ptr<const replay::RunRecord> run);
    void writeParts(const std::function<replay::PartState(std::size_t)>& state, bool playingOn);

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
    float timeScale_ = 1;
    // The world of the run: its timeline (kept for the next Watch of the same run), the live parts
    // it is shown on and what they were before.
    std::shared_ptr<const replay::RunRecord> worldOf_;
    std::shared_ptr<const replay::WorldTimeline> world_;
    std::vector<eng::Ref<eng::GameObject>> parts_;
    std::vector<replay::PartState> before_;
    // Made by the parts' own handlers as the viewer wrote them, removed at `until` (real time, s).
    static constexpr double kEffectSeconds = 1;
    struct Made {
        eng::Ref<eng::GameObject> object;
        double until = 0;
    };
    std::vector<Made> made_;
    // The copies of the stunts' pieces, made at the first Watch, shown while watching.
    eng::GameObject* piecesHolder_ = nullptr;
    std::vector<eng::GameObject*> pieces_;
};
