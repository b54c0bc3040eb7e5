#pragma once
// What a driven vehicle shows of its motion, drawn only: the wheels roll with the speed and the
// front pair steers with the steering input; the body leans a little out of a curve; a looped
// engine sound rises in pitch with the speed and gets louder and harder under throttle; dust puffs up
// where it lands after a jump and trails behind tyres that slide.
// Physics never sees any of it (the chassis collider is on the vehicle's own object); the wheels,
// the body and the dust are posed only while frames are drawn (headless the figures are kept, not
// shown).
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class ParticleEmitter;
}  // namespace eng

namespace kits {

class VehicleController;

class VehicleLook : public eng::Behaviour<VehicleLook> {
public:
    static constexpr const char* kName = "VehicleLook";

    eng::Ref<eng::GameObject> body;                 ///< the visual body; leans
    std::vector<eng::Ref<eng::GameObject>> wheels;  ///< front left, front right, then the rear ones
    eng::Ref<eng::AudioSource> engineSound;         ///< looped "engine" clip; may be empty
    eng::Ref<eng::ParticleEmitter> dust;            ///< under the car; may be empty
    float landingAirTime = 0.35f;                   ///< s in the air before a landing raises dust
    float skidSpeed = 2.0f;                         ///< m/s sideways before sliding tyres raise dust
    float maxLean = 4.0f;                           ///< degrees of body roll at most
    float leanPerG = 3.0f;                          ///< degrees of roll per g of sideways acceleration
    float idlePitch = 0.7f;                         ///< engine pitch standing still
    float topPitch = 1.9f;                          ///< engine pitch at top speed
    float loadPitch = 0.15f;                        ///< pitch added at full throttle
    float idleVolume = 0.25f;                       ///< 0..1 standing still, off the throttle
    float loadVolume = 0.35f;                       ///< 0..1 added at full throttle

    void describe(eng::Describer& d) override;
    void lateUpdate() override;

    float spin() const { return spin_; }    ///< degrees the wheels have rolled, modulo 360
    float steer() const { return steer_; }  ///< degrees the front wheels are turned (right positive)
    float lean() const {
        return lean_;
    }  ///< degrees of roll about the forward axis (+: right side up, out of a right-hand curve)

private:
    void raiseDust(const VehicleController& v, bool grounded, float dt);
    float spin_ = 0, steer_ = 0, lean_ = 0;
    float airTime_ = 0;  // s since the wheels last touched
};

}  // namespace kits
