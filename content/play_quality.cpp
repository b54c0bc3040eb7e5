// The picture's quality switch in the settings drawer, under large text: AUTO, then each step of the
// ladder from the best down. The window and the browser read the stored choice every frame.
#include "content/play_parts.h"
#include "content/ui_builder.h"
#include "engine/graphics/quality.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

namespace content::play {

void buildQualityChoice(eng::Engine& e, ZirePlayUI& u) {
    eng::GameObject* drawer = u.carControlsPanel->findChild("SettingsDrawer");
    if (!drawer) return;
    auto& button =
        ui::button(e, *drawer, "Quality", "", drawerSlot(*drawer, 2), eng::WidgetStyle::Normal, "", nullptr);
    auto label = [&e](eng::Button& b) {
        b.label = "QUALITY: " + eng::QualityChoice::label(e.settings().getInt(keys::quality));
    };
    label(button);
    eng::Ref<eng::Button> ref = button;
    // A choice among five: the drawer stays open, so the player taps on to the one they want and
    // sees the picture change behind it.
    button.addListener("quality", [&e, ref, label] {
        auto& s = e.settings();
        s.setInt(keys::quality, eng::QualityChoice::next(s.getInt(keys::quality)));
        label(*ref);
    });
}

}  // namespace content::play
