#include "content/scenes.h"

namespace content {
// Placeholder until the menu lands.
void buildUserScene(eng::Engine& engine) { engine.create("Canvas"); }
}  // namespace content
