#pragma once
// The failure side of the play scene: every level's failure volume hands its entries to the one
// failure controller, spikes raise its hazard marker, each hurdle costs health once, and the reset
// point rides above the revive point, so a revive drops the car from the height it puts it at.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"

namespace content {

/// On a level's failure volume: what enters it enters the failure controller's volume.
class FailureRelay : public eng::Behaviour<FailureRelay> {
public:
    static constexpr const char* kName = "FailureRelay";
    void onTriggerEnter(eng::Collider& other) override;
};

/// On spikes: the run they end is over, so a fall after the blast opens no revive offer (the
/// failure controller's hazard marker).
class SpikeHazard : public eng::Behaviour<SpikeHazard> {
public:
    static constexpr const char* kName = "SpikeHazard";
    void onTriggerEnter(eng::Collider& other) override;
};

/// On a hurdle: once the player's car has hit it, it lies where it was knocked and is a hurdle no
/// more, from the next physics step on. A light hurdle knocked ahead of the car would otherwise be
/// hit again and again (and one lying under the car keeps touching it), emptying the health bar alone.
class KnockedHurdle : public eng::Behaviour<KnockedHurdle> {
public:
    static constexpr const char* kName = "KnockedHurdle";
    eng::Ref<eng::ParticleEmitter> sparks;  ///< thrown where the car strikes; may be empty
    void describe(eng::Describer& d) override { d.field("sparks", sparks); }
    void onCollisionEnter(eng::Collision& c) override;
    void fixedUpdate() override;

private:
    bool knocked_ = false;
};

/// Keeps its object `lift` m straight above `target`, turned as a revive at the target turns the car
/// (the target's own turn, levelled where it would set the car down on its side or roof).
class LiftedPoint : public eng::Behaviour<LiftedPoint> {
public:
    static constexpr const char* kName = "LiftedPoint";
    eng::Ref<eng::GameObject> target;
    float lift = 20;  ///< m, world up
    void describe(eng::Describer& d) override;
    void lateUpdate() override;

private:
    std::uint64_t seen_ = 0;  ///< the target's world stamp last followed
};

}  // namespace content
