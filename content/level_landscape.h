#pragma once
// What a level's surroundings are drawn with: its props' models and the landscape of its mode.
#include <string>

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

}  // namespace content
