#pragma once
// ZireFailScript: the failure controller. It owns the failure volume and the revive offer: a car
// that falls into the volume, or whose health bar runs out, gets the revive panel with a countdown
// ring; paying cash or watching a rewarded video before the ring is full puts it back at the revive
// point, a full ring or an unpaid cash revive ends the run with the failure panel. The advertising
// service's completed-video call back and the vehicle's health check reach it through `inst`.
//
// It holds the screen from the moment an offer opens until a revive: the driving controls and the
// settings drawer go while it does, pause covers the offer and gives it back, and the countdown
// stands still while the game is paused, the drawer is open or a video plays.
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
    ObjRef lowCashText;  ///< "Not enough cash": an unpaid cash revive shows it until the failure panel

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
    static constexpr float kTimeOutFill = 0.99f;   ///< a ring filled this far has timed out
    /// real s the failure panel ignores taps after it shows: its HOME stands where WATCH VIDEO was, and a
    /// tap aimed at the video as the count ran out, half a second late, still ended the run
    static constexpr double kFailTapGuard = 1.0;
    static constexpr float kMinChoice = 5;        ///< s of countdown every offer leaves at least
    static constexpr double kFailWait = 0.5;      ///< real s from the time-out to the failure panel
    static constexpr double kNoCashWait = 1.5;    ///< real s "Not enough cash" shows before it
    static constexpr float kMaxLandingTilt = 30;  ///< degrees off upright a revive keeps; more is levelled

    /// Where the run stands for the failure controller.
    enum class Stage { Driving, Opening, Offer, Failing, Failed };
    Stage stage() const { return stage_; }
    /// An offer is open or opens at the next frame.
    bool offerUp() const { return stage_ == Stage::Opening || stage_ == Stage::Offer; }
    /// The failure step has begun: the run is lost unless a watched video calls it off.
    bool failing() const { return stage_ == Stage::Failing || stage_ == Stage::Failed; }
    /// The offer, the failure step or the failure panel has the screen.
    bool holdsScreen() const { return stage_ != Stage::Driving; }
    /// Pause puts an open offer away and gives it back.
    void coverOffer(bool covered);
    /// The countdown stands still: the game is paused, the drawer is open or a video plays.
    bool countdownHeld() const;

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
    /// The failure step: the failure panel `wait` s of real time later, and the report. A revive
    /// before then (a video that ends in time) calls it off.
    eng::Routine levelFail(double wait = kFailWait);

    /// The countdown digit for a ring filled to `v`, or null where the digit keeps its text.
    static const char* countdownDigit(float v);
    /// The Euler angles a revive gives the car at a revive point turned by `point`: the point's
    /// own, unless they would set the car down on its side or roof; then level, on the same heading.
    static eng::Vec3 landingAngles(const eng::Quat& point);

private:
    /// The ring as the offer opens: as it was left, unless that leaves less than kMinChoice.
    void openRing();
    /// Shows each cash button as affordable or not with the cash there is.
    void showPrices();
    /// Back to driving: a pending failure step is called off.
    void backToDriving();

    eng::Ref<eng::Rigidbody> restoredBody;  ///< released by unfresz
    bool failbool1 = false;                 ///< a full ring no longer fails the run
    Stage stage_ = Stage::Driving;
    unsigned failSerial_ = 0;  ///< counts failure steps and revives; a failure step older than it is void
};
