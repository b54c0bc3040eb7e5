#pragma once
// player_Car: the handler on the player's vehicle for what the vehicle meets on the track. Entering
// a marked place runs its reaction by the place's tag: five stunt zones that, at speed, swap the
// vehicle's visual for a staged stunt and halve the game's speed, the stunt end, the stunt view's
// pair of zones, the ending camera's pair, the grip zones, the slow zone with its notice and the
// alternative finish; staying inside holds full throttle in the stunt end and takes coins.
//
// It also carries the vehicle's health: the bar fills whenever the vehicle comes into play, each
// hurdle hit takes a share of it, and a bar run down opens the revive offer once, until a paid
// revive or the next activation arms the check again. The failure controller reaches it through
// `inst`.
//
// The handler reads top to bottom in lifecycle order; each lifecycle step runs the vehicle's own
// steps first and the health steps last.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/physics/contact.h"
#include "engine/ui/widgets.h"

namespace eng {
class Rigidbody;
}
namespace kits {
class FollowCamera;
}

class player_Car : public eng::Behaviour<player_Car> {
public:
    static constexpr const char* kName = "player_Car";
    using ObjRef = eng::Ref<eng::GameObject>;

    ObjRef Player_Car_Camera;  ///< the play camera: the follow camera and the second follow component
    ObjRef endingcam;          ///< shown by "slow2"

private:
    int switcher = 0;      ///< stunt-view pause stage: 0 not paused, 1 and 2 paused
    bool checker = false;  ///< the stunt view is running

public:
    eng::Ref<eng::Slider> carhealth;  ///< the health bar; its value is the vehicle's health
    bool OTP = false;                 ///< the health check is armed
    /// The live handler, set each time its object becomes active.
    static inline eng::Ref<player_Car> inst;

    ObjRef stunt_point_One;  ///< the viewpoint the stunt view glides the camera to
    ObjRef slowtxt;          ///< the slow-down notice
    ObjRef orgplayer;        ///< the vehicle's ordinary visual
    ObjRef stuntplayer, stuntplayer2, stuntplayer3, stuntplayer4, stuntplayer5;  ///< "abstunt".."abstunt4"
    ObjRef airplane, airplan47;     ///< shown with the sequences of "abstunt" and "abstunt1"
    std::vector<ObjRef> stunt_pos;  ///< entries 1 to 4 shown with "abstunt1" to "abstunt4"
    eng::Ref<eng::AudioSource> coin;

    static constexpr float kFullHealth = 30;    ///< bar value on activation and after a paid revive
    static constexpr float kHurdleDamage = 10;  ///< taken by each hurdle hit
    static constexpr const char* kHurdleTag = "hurderl";
    static constexpr float kStuntSpeed = 50;  ///< km/h a stunt zone needs, strictly more
    static constexpr float kSlowScale = 0.5f;
    static constexpr float kBrakeDrag = 5;
    static constexpr int kCoinValue = 5;
    static constexpr float kPauseStep = 0.65f;  ///< s of scaled time per stage of the pause chain

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onCollisionEnter(eng::Collision& c) override;

    /// Writes the pause stage to the log.
    void changeCameraPosition();
    /// Starts the stunt view's pause chain: held still from 0.65 s to 1.95 s from now.
    void Onesec();
    /// After a revive, whatever zones the fall skipped: the ordinary visual shown, every stunt
    /// sequence, fly-by and marker put away, the chase camera back on and behind the car, full speed.
    void clearStunt();

    int pauseStage() const { return switcher; }
    bool stuntViewRunning() const { return checker; }

private:
    // Track (player_car_track.cpp).
    void trackOnActivation();
    void stuntZone(int n, float speed);
    void stuntView();
    kits::FollowCamera& followCamera() const;
    eng::Rigidbody& body() const;
    /// Starts the level's finish sequence (the finish-zone controller's completecond()).
    void finishSequence();
    eng::Routine hhide();
    eng::Routine onesec();
    eng::Routine Onesec1();
    eng::Routine Onesec2();

    // Health (player_car_health.cpp).
    void healthOnActivation();
    void healthOnCollision(const eng::Collision& c);
    void healthCheck();
};
