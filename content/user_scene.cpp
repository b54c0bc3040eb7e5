// The menu scene "User": a showroom under an orbiting camera behind the menu's panels.
#include "content/scenes.h"
#include "content/store_notice.h"
#include "content/user_parts.h"
#include "engine/graphics/graphics.h"
#include "game/camera/camorbit.h"
#include "game/camera/fps_display.h"

namespace content {

void buildUserScene(eng::Engine& engine) {
    eng::GameObject& centre = user::buildShowroom(engine);

    auto& cam = engine.create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 3.0f, -9.5f});
    cam.addComponent<eng::Camera>().fieldOfView = 60;
    // The showroom is built first because the orbit needs its centre object as target.
    cam.addComponent<camorbit>().target = centre;

    auto& sun = engine.create("Directional Light");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<eng::Light>();

    // Both components exist before the panels do: the builders write panel and button references
    // into their fields, and the click handlers capture them by reference.
    auto& menu = engine.create("Menu");
    auto& hci = menu.addComponent<ZireHCI>();
    auto& av = menu.addComponent<avatar>();

    ui::sounds(engine);
    auto& canvas = ui::canvas(engine, "Canvas");
    user::buildMenuPanels(engine, canvas, hci, av);
    // The Edit button made by buildMenuPanels reads hci.avatar only when clicked, so that field
    // may be filled here, afterwards.
    user::buildAvatarPanel(engine, canvas, hci, av);
    // This lookup must follow buildMenuPanels, which creates MainPanel; if none is found, the
    // picker is left out.
    if (eng::GameObject* main = canvas.findChild("MainPanel")) addGhostPicker(engine, *main);

    auto& fps = engine.create("FPS");
    fps.addComponent<fpsDisplay>();
    fps.setActive(sceneOptions().showFps);
    buildStoreNotice(engine);
    buildGhostNotice(engine);
}

}  // namespace content
