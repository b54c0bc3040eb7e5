#pragma once
// The in-game inspector of the windowed build (F1): the scene's objects as a tree, and for the
// selected object every component with its described fields (references as paths, numbers and
// texts editable, flags as check boxes) and its handlers as buttons. Draws with Dear ImGui inside
// the front end's overlay; a headless build links an empty body.
#include "engine/core/engine.h"

namespace app {

/// Draws the inspector window; closing it clears `*open`.
void drawInspector(eng::Engine& engine, bool* open);
/// Selects the object whose components the inspector shows (null: none).
void inspectorSelect(eng::GameObject* g);

}  // namespace app
