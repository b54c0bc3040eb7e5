#pragma once
// The chase camera: follows a target from behind (view 0) or sits at one of the target's
// alternative viewpoints (view i > 0 uses viewpoints[i - 1]). Switching the component off stops it
// moving the camera; the camera stays where it is.
//
// Keeping the target in sight in the chase view: a solid thing between them pulls the camera in
// front of it; a thin post (at most kThinPost across) does not, and is faded instead, as is any
// drawn thing the physics does not see (scenery without a collider): each is drawn see-through
// (fadeAlpha) while it stands in the sight line and gets its own colour back when it no longer does.
// The sight line is kept only while frames are drawn (eng::Engine::drawsFrames): it shapes nothing
// but the picture, so headless the camera holds the plain chase pose and casts no ray.
// When the target jumps further in a frame than it could drive (a revive drops the car at its last
// checkpoint, a new target was given) the camera cuts to the chase pose instead of flying there; so
// it does coming out of a viewpoint, which eased would pass through the car.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics_world.h"

namespace kits {

class VehicleController;

class FollowCamera : public eng::Behaviour<FollowCamera> {
public:
    static constexpr const char* kName = "FollowCamera";

    eng::Ref<eng::GameObject> target;
    int viewIndex = 0;  ///< 0 chase view behind the target; i > 0 viewpoints[i - 1]
    std::vector<eng::Ref<eng::GameObject>> viewpoints;
    /// The followed vehicle's rider (a car's body); never moved here. While it is hidden (a stunt
    /// double plays in its place) the viewpoints give way to the chase view.
    eng::Ref<eng::GameObject> rider;
    float followDistance = 17.0f;  ///< m behind the target, 17..35 with nitro
    float followHeight = 5.0f;     ///< m above the target
    float lookHeight = 1.0f;       ///< m above the target's origin the camera looks at
    float positionDamping = 6.0f;  ///< 1/s, share of the gap closed per second
    float rotationDamping = 8.0f;  ///< 1/s
    float fadeAlpha = 0.3f;        ///< opacity of what stands between the camera and the target

    static constexpr float kThinPost = 2.0f;  ///< m across, or less: looked past and faded

    void describe(eng::Describer& d) override;
    void lateUpdate() override;
    void onDisable() override;

    /// The followed vehicle gets throttle `v` for the next physics step.
    void forwardThrottle(float v);
    /// Puts the camera at its wanted pose at once. A jump of the target is met by itself; code
    /// that moves the target only a little by hand (a revive near where the car fell) or changes
    /// the view calls this so that the camera does not ease there.
    void snap();

private:
    static constexpr float kClearance = 0.4f;  ///< m kept between the camera and what blocks its view
    /// m either end of a sight line may move before it is cast again: less than a camera shows.
    static constexpr float kRecast = 0.01f;

    /// One sight line as last cast: its ends and how far it got (negative: nothing in the way).
    struct Sight {
        eng::Vec3 from{0}, to{0};
        float hit = -1;
        std::uint64_t revision = 0;  ///< the physics world's, when cast
        bool cast = false;
    };
    void place(float t);
    /// `to`, or the point in front of the first solid thing between `from` and `to`.
    eng::Vec3 unblocked(Sight& s, const eng::Vec3& from, const eng::Vec3& to);
    // Looked up again only when the target or the physics world changes.
    void track(eng::GameObject& car);
    eng::PhysicsWorld* world();
    eng::Ref<eng::GameObject> bodyOf_;
    std::size_t bodyParts_ = 0;
    const eng::Rigidbody* body_ = nullptr;
    VehicleController* vehicle_ = nullptr;
    const eng::PhysicsHook* hook_ = nullptr;
    eng::PhysicsWorld* world_ = nullptr;
    Sight wanted_, eased_;
    eng::PhysicsWorld::Nearby near_{4.0f};  ///< what stands around the sight line
    eng::Vec3 lastAt_{0};
    bool hasLast_ = false;

    // Drawn things that may be faded, indexed by the cells of a grid over the ground they cover.
    struct Prop {
        eng::Ref<eng::MeshRenderer> look;
        eng::Vec3 centre{0};        ///< where it stood when filed (scenery that moves, moves little)
        float reach = 0;            ///< m from the centre to its corners, and the margin
        std::uint64_t checked = 0;  ///< the fade pass that last tested it
    };
    struct Faded {
        eng::Ref<eng::MeshRenderer> look;
        float alpha = 1;  ///< its own
    };
    void fadeBlockers(const eng::Vec3& eye, const eng::Vec3& at);
    void restoreFaded();
    void indexProps();
    std::vector<Prop> props_;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
    std::vector<Faded> faded_;
    std::uint64_t fadePass_ = 0, indexedLoads_ = ~0ull;
    const eng::GameObject* indexedTarget_ = nullptr;
    double fadedAt_ = -1e9;
};

}  // namespace kits
