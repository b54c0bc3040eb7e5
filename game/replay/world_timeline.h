#pragma once
// What became of the level's changing parts through a run (coins taken, glass broken, checkpoints
// passed, hurdles knocked aside, props on their way), taken down while the run is played again
// headless, so the replay viewer can show the world as it was at any moment of the run. Each part
// keeps its own active flag, whether its own picture is drawn and its local pose, written down only
// when they change; a part is known by its place in the list content makes of the level's parts,
// which is the same list in the re-run's scene and in the live one.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace replay {

struct PartState {
    bool active = true;
    bool shown = true;  ///< its own mesh or sprite is drawn (a pane before it breaks, a nitro unused)
    eng::Vec3 position{0};
    eng::Quat rotation{1, 0, 0, 0};
    bool operator==(const PartState&) const = default;

    static PartState of(eng::GameObject& g);
    /// As it is seen: whether it is in the scene at all, and its world pose.
    static PartState seen(eng::GameObject& g);
    /// Writes only what differs, so a part left as it was is not touched at all.
    void applyTo(eng::GameObject& g) const;
};

/// The car drew itself (no stunt double stood in for it).
inline constexpr PartState kNoStandIn{false, false, eng::Vec3{0}, eng::Quat{1, 0, 0, 0}};

struct PartChange {
    double seconds = 0;  ///< into the run's driving (from its first pose); earlier changes are at 0
    PartState state;
};

struct PartTrack {
    std::string name;                 ///< the part's object name, to check the live part is the same one
    std::vector<PartChange> changes;  ///< at least one, in time order, the first at 0
};

struct WorldTimeline {
    std::vector<PartTrack> parts;
    /// The car as the run showed it while its own body was hidden (a stunt): `active` then, and
    /// `shown` with the world pose of the stunt double flown in its place; kNoStandIn otherwise.
    PartTrack standIn;
    /// The stunts' own pieces (the fly-by planes, the rings left where a stunt began) as seen: they
    /// follow the car in play, so the viewer draws copies of them where the run had them.
    std::vector<PartTrack> pieces;
    /// A track at `seconds`: the last change at or before it; a part moving between two changes is
    /// eased from one to the next.
    static PartState at(const PartTrack& track, double seconds);
    PartState at(std::size_t i, double seconds) const { return at(parts[i], seconds); }
    /// When part `i` last went out of the scene (a coin taken), or a negative number if it never did.
    double lastHidden(std::size_t i) const;
    std::size_t bytes() const;
};

/// Takes a WorldTimeline down from a scene being played: sample() after each of its frames.
class WorldRecorder {
public:
    explicit WorldRecorder(std::vector<eng::GameObject*> parts, std::vector<eng::GameObject*> pieces = {});
    /// The parts as they are now, and what stood in for the car, `seconds` into the driving (0
    /// before it starts).
    void sample(double seconds, const PartState& standIn = kNoStandIn);
    WorldTimeline take() { return std::move(out_); }

private:
    void note(std::vector<PartChange>& changes, const PartState& now, double seconds) const;

    std::vector<eng::GameObject*> parts_, pieces_;
    WorldTimeline out_;
    double last_ = 0;  // the seconds of the previous sample
};

}  // namespace replay
