#pragma once
// The play scene's track glue: the notices the track's markers show, and the helicopter drop-off
// whose approach flight is drawn from the level being played.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/animation.h"

namespace content {

/// On the flying helicopter, before its animation: each time it is shown it lays the approach
/// flight through the laid-out level's "start" and "off" triggers and puts the approach camera by
/// the drop point.
class DropOffFlight : public eng::Behaviour<DropOffFlight> {
public:
    static constexpr const char* kName = "DropOffFlight";
    eng::Ref<eng::LegacyAnimation> flight;
    eng::Ref<eng::GameObject> anicam;
    void describe(eng::Describer& d) override;
    void onEnable() override;
};

/// A camera that keeps turning to look at `target` (the vehicle tagged "Player" when empty). With
/// `placeOnEnable` it first stands `offset` from the vehicle, in the vehicle's heading, each time
/// it is shown: the ending camera waits ahead for the car to come in.
class WatchCamera : public eng::Behaviour<WatchCamera> {
public:
    static constexpr const char* kName = "WatchCamera";
    eng::Ref<eng::GameObject> target;
    bool placeOnEnable = false;
    eng::Vec3 offset{0, 0, 0};  ///< m: right, up, ahead of the vehicle
    void describe(eng::Describer& d) override;
    void onEnable() override;
    void lateUpdate() override;

private:
    eng::GameObject* subject() const;
};

/// On a stunt double: each time it is shown it wears the look of the car being driven (the object
/// tagged "Player"), a copy of that car's "Body", made again only when the car is another one.
class StuntDoubleLook : public eng::Behaviour<StuntDoubleLook> {
public:
    static constexpr const char* kName = "StuntDoubleLook";
    void describe(eng::Describer& d) override {
        d.field("dressedFor", dressedFor_);
        d.field("look", look_);
    }
    void onEnable() override;

private:
    eng::Ref<eng::GameObject> dressedFor_;  ///< the car the look was copied from
    eng::Ref<eng::GameObject> look_;        ///< the copy, child "Body"
};

/// Holds a stunt sequence, a fly-by or a stunt marker at the vehicle tagged "Player": placed at its
/// position and heading when shown and, with `follow`, kept there every frame, so the sequence
/// plays around the car wherever the zone put it. A stunt sequence's rig also brings back its
/// double (hidden when it landed) and puts its landing dust away, so every zone entry replays it;
/// once the car's own look is back (the stunt's end came before the double landed) it puts the
/// double away: two cars would be drawn in one place, the camera on the car inside the double.
class StuntRig : public eng::Behaviour<StuntRig> {
public:
    static constexpr const char* kName = "StuntRig";
    bool follow = true;
    eng::Ref<eng::GameObject> stuntDouble, dust;
    void describe(eng::Describer& d) override {
        d.field("follow", follow);
        d.field("stuntDouble", stuntDouble);
        d.field("dust", dust);
    }
    void onEnable() override;
    void lateUpdate() override;

private:
    /// The car it stands at, or null.
    eng::GameObject* place();
};

}  // namespace content
