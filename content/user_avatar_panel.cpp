// The name and avatar panel: eight icons to pick from, the name entry and its confirm button.
#include "content/user_parts.h"

namespace content::user {

using ui::Place;

void buildAvatarPanel(eng::Engine& e, eng::GameObject& canvas, ZireHCI& hci, avatar& av) {
    auto& panel = ui::panel(e, canvas, "AvatarPanel", Place{{0.5f, 0.5f}, {0, 20}, {760, 520}},
                            ui::colors::panel, false);
    ui::upright(panel, ui::centre({680, 560}));
    // The first start shows it through the menu; confirming the name hides it.
    hci.avatar = panel;
    av.avatar12 = panel;
    ui::text(e, panel, "Title", "Who's driving?", Place{{0.5f, 0}, {0, 50}, {700, 60}}, 40, ui::colors::gold);
    auto& grid =
        ui::panel(e, panel, "Icons", Place{{0.5f, 0.42f}, {0, 0}, {640, 240}}, eng::Color{0, 0, 0, 0});
    for (int i = 0; i < kAvatarIcons; ++i) {
        int column = i % 4, line = i / 4;
        float col = static_cast<float>(column), row = static_cast<float>(line);
        auto& b = ui::button(e, grid, "Icon" + std::to_string(i), "",
                             Place{{0.125f + 0.25f * col, 0.25f + 0.5f * row}, {0, 0}, {110, 110}},
                             eng::WidgetStyle::Icon, "avatar.iconon(" + std::to_string(i) + ")",
                             [&av, i] { av.iconon(i); });
        ui::image(e, b.gameObject(), "Picture", avatarPicture(i), Place{{0.5f, 0.5f}, {0, 0}, {96, 96}});
    }
    auto& field = ui::input(e, panel, "NameField", "Your name", Place{{0.5f, 1}, {-90, -75}, {420, 64}});
    field.characterLimit = 20;
    av.Username_field = field.textComponent;
    // The font draws Latin, Greek and Cyrillic letters; others typed are left out, and this says why.
    auto& refused = ui::text(e, panel, "Refused", "Letters the game cannot show were left out",
                             Place{{0.5f, 1}, {0, -140}, {700, 40}}, 24, ui::colors::gold);
    refused.gameObject().setActive(false);
    field.onRefused = [note = eng::Ref<eng::Text>(refused)] {
        if (auto* t = note.get()) t->gameObject().setActive(true);
    };
    auto& ok =
        ui::button(e, panel, "Confirm", "OK", Place{{0.5f, 1}, {220, -75}, {160, 64}},
                   eng::WidgetStyle::Primary, "avatar.username", [&av, note = eng::Ref<eng::Text>(refused)] {
                       if (auto* t = note.get()) t->gameObject().setActive(false);
                       av.username();
                   });
    // Return, or a phone keyboard's Done, in the name field presses OK.
    field.onSubmit = [confirm = eng::Ref<eng::Button>(ok)] {
        if (auto* b = confirm.get()) b->click();
    };
}

}  // namespace content::user
