/*
 * Ties each scene name to its builder and holds the one shared SceneOptions value.
 */
#include "content/scenes.h"

namespace content {

SceneOptions& sceneOptions() {
    static SceneOptions o;
    return o;
}

void registerScenes(eng::Engine& engine) {
    engine.registerScene(kMenuScene, buildUserScene);
    engine.registerScene(kPlayScene, buildPlayScene);
}

}  // namespace content
