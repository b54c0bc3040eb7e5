#pragma once
// ZireFailScript: the failure controller. It owns the failure volume and the revive offer: a car
// that falls into the volume, or whose health bar runs out, gets the revive panel with a countdown
// ring; paying cash or watching a rewarded video before the ring is full puts it back at the revive
// point, a full ring or an unpaid cash revive ends the run with the failure panel. The advertising
// service's completed-video call back and the vehicle's health check reach it through `inst`.
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/widgets.h"

class ZireFailScript : public eng::Behaviour<ZireFailScript> {
public:
    static constexpr const char* kName = "ZireFailScript";
    using ObjRef = eng::Ref<eng::GameObject>;

    // Scene-set.
    ObjRef FailPanel;
    ObjRef carControlsPanel;  ///< shown again by every revive
    ObjRef revivePanel;

    /// The live failure controller, set each time its object becomes active.
    static inline eng::Ref<ZireFailScript> inst;

    eng::Ref<eng::Image> revivefill;  ///< countdown ring; its fill is the elapsed part of the offer
    float Speed = 0.2f;               ///< countdown rate: the ring gains Speed / 4 per second
    std::vector<ObjRef> bike;         ///< the player vehicles a revive may have to put back
    bool isrewardedvid = false;       ///< the video button revives at once instead of waiting

    static constexpr int kRevivePrice = 30;        ///< cash, revivefunctionality(0)
    static constexpr int kDearRevivePrice = 60;    ///< cash, revivefunctionality(1)
    static constexpr float kReviveLift = 20;       ///< m above the revive point a revive puts the car
    static constexpr float kFreezeSeconds = 0.1f;  ///< scaled s the revived car hangs still

    void describe(eng::Describer& d) override;
    void onEnable() override { inst = this; }
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    // The revive panel's buttons.
    void revivefunctionality(int i);
    void revivefunctionality1();
    void Resetbike1();
    void Resetbike();
    void rewardSuccessfull();
    void positionset();
    void unfresz();
    void revider();
    // Scene events: hazards under which a fall opens no offer.
    void failvalue();
    void failvalue1();
    void failvalue2();

    /// Opens the offer at the next frame (started by the failure volume and the health check).
    eng::Routine revivefun();
    /// The failure step: the failure panel half a second of real time later, and the report.
    eng::Routine levelFail();

    /// The countdown digit for a ring filled to `v`, or null where the digit keeps its text.
    static const char* countdownDigit(float v);

private:
    eng::Ref<eng::Rigidbody> restoredBody;  ///< released by unfresz
    bool failbool1 = false;                 ///< a full ring no longer fails the run
};
