#include "content/scenes.h"

namespace content {
// Placeholder until the play scene lands.
void buildPlayScene(eng::Engine& engine) { engine.create("PlayUI"); }
}  // namespace content
