#pragma once
// What a level's surroundings are drawn with: its props' models and the landscape of its mode.
#include <string>
#include <vector>

#include "content/levels.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"

namespace content {

/// Draws a level prop of `kind` (pillar, rock, crane, ...) with its mode's model, in its own
/// colours; kinds without one keep their unit mesh and colour.
void dressProp(eng::MeshRenderer& r, int mode, const std::string& kind);

/// The mode's landscape around the level's track, under `root`: mesas, spires, rocks, cacti and
/// dunes in Duda Dera; towers, islets and buoys in the Impossible sea; chimneys, cranes, tanks,
/// sheds and lamps on the Deadly plant. Looks only (nothing of it is solid): every piece stands
/// well clear of the driving line, out of the road's reach and the chase camera's way, and the same
/// level always gets the same landscape.
void dressLevel(eng::Engine& e, eng::GameObject& root, const LevelData& level);

/// A mesa of the Duda Dera base's ring, in the base's frame (its foot at height 0).
struct BaseMesa {
    std::string model;
    eng::Vec3 position{0, 0, 0};  ///< its centre
    float yaw = 0;                ///< degrees
    eng::Vec3 size{1, 1, 1};      ///< m
};

/// The ring of mesas round the Duda Dera base, each moved out along its ray from the ring's centre
/// until its footprint stands clear of every Duda Dera road in `levels` (the base rises and sinks
/// per level, so the road's height is no guide): a road through one would fill the view with rock.
std::vector<BaseMesa> baseMesas(const std::vector<LevelData>& levels);

}  // namespace content
