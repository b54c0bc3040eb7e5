#pragma once
// The two scenes of the game, built from code and data. Registering them is all the app does.
#include "engine/core/engine.h"

namespace content {

inline constexpr const char* kMenuScene = "User";
inline constexpr const char* kPlayScene = "PlayMenu";

/// Registers "User" and "PlayMenu" on the engine; the start scene is "User".
void registerScenes(eng::Engine& engine);

// One builder per scene; each lives in its own file.
void buildUserScene(eng::Engine& engine);
void buildPlayScene(eng::Engine& engine);

/// Scene options the app passes on (the frame-rate overlay of --fps; a browser tab, which a page
/// cannot close, gets no Quit button).
struct SceneOptions {
    bool showFps = false;
    bool canQuit = true;
};
SceneOptions& sceneOptions();

}  // namespace content
