#pragma once
// Scenery made of the renderer's unit meshes, shared by the showroom, the car bodies and the levels.
#include <string>

#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"

namespace content {

/// A unit mesh under `parent`, at `pos` (local) and scaled to `size`.
eng::MeshRenderer& shape(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::MeshKind kind,
                         eng::Vec3 pos, eng::Vec3 size, eng::Color color, float emissive = 0);

/// A turntable's disc (dark, `diameter` across, `thickness` tall, standing on `parent`'s origin)
/// and its glowing rim, as children "Disc" and "Rim" of `parent`. Returns the disc.
eng::GameObject& turntable(eng::Engine& e, eng::GameObject& parent, float diameter, float thickness);

}  // namespace content
