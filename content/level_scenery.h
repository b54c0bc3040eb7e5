#pragma once
// The moving parts of a level's scenery: the look the level gives the shared sky, sun, water and
// base ground (and the mode's clouds and sun disc) when it is laid out, and props that turn or slide.
#include "content/levels.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace content {

/// On a level's track object: when the layout activates it, the scene's sun and sky, the water and
/// the base ground take the level's colours.
class LevelSky : public eng::Behaviour<LevelSky> {
public:
    static constexpr const char* kName = "LevelSky";
    LevelLook look;
    int mode = 0;  ///< the clouds and the sun's disc are the mode's
    void describe(eng::Describer& d) override;
    void onEnable() override;
};

/// Turns its object about the vertical and slides it to and fro from its rest pose, on the physics
/// clock; a solid prop carries a kinematic body so the car meets it where it is.
class MovingProp : public eng::Behaviour<MovingProp> {
public:
    static constexpr const char* kName = "MovingProp";
    PropMotion motion;
    void describe(eng::Describer& d) override;
    void awake() override;
    void fixedUpdate() override;

private:
    eng::Vec3 restPosition_{0};
    eng::Quat restRotation_{1, 0, 0, 0};
    double t_ = 0;                        // s of scaled time it has moved
    std::uint64_t writtenUnder_ = ~0ull;  // the parent's stamp when the pose was last written whole
};

}  // namespace content
