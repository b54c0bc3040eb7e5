#pragma once
// A checkpoint of the track's chain. Passed by the player's vehicle, it moves the revive point and
// the respawn marker to the vehicle's exact pose (tilt included), shows the point-saved notice and
// its sound for half a second of real time, shows the next checkpoint and then hides itself.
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

    void describe(eng::Describer& d) override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    eng::Routine closethis();
};
