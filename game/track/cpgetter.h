#pragma once
// A checkpoint of the track's chain. Passed by the player's vehicle, it moves the revive point and
// the respawn marker to the vehicle's pose (tilt included; the revive point kept a car's width in
// from the road's edges, and turned to the way the track runs when it crossed far askew), shows the
// point-saved notice and its sound for half a second of real time, shows the next checkpoint and then hides
// itself.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class cpgetter : public eng::Behaviour<cpgetter> {
public:
    static constexpr const char* kName = "cpgetter";
    using ObjRef = eng::Ref<eng::GameObject>;

    ObjRef NExtcp;  ///< the next checkpoint; empty on the last of the chain
    ObjRef thiscp;  ///< this checkpoint's own object
    ObjRef pointsavedtext;
    ObjRef cpsound;  ///< plays the checkpoint sound while active

    /// m a revive point keeps from either edge of the road (a car is about 2 m wide).
    static constexpr float kEdgeRoom = 1.6f;
    /// degrees off the track's heading a revive point keeps as the car crossed; further is turned.
    static constexpr float kMaxSkew = 10;

    void describe(eng::Describer& d) override;
    void onTriggerEnter(eng::Collider& other) override;
    /// The revive point for a car that crossed this gate at `crossed`.
    eng::Vec3 revivePlace(const eng::Vec3& crossed) const;
    /// The revive point's rotation for a car that crossed this gate turned so.
    eng::Quat reviveRotation(const eng::Quat& crossed) const;

private:
    eng::Routine closethis();
};
