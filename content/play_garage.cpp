// The play scene's garage: browse, buy and select a car model, and the cash label.
#include "content/car_models.h"
#include "content/play_parts.h"
#include "content/ui_builder.h"
#include "game/garage/garage_card.h"
#include "game/play/zire_play_ui.h"

namespace content::play {

using eng::WidgetStyle;

namespace {

// A caption, a dark track and the fill over it.
eng::Ref<eng::Image> bar(eng::Engine& e, eng::GameObject& card, const char* name, float y, eng::Color color) {
    ui::text(e, card, std::string(name) + "Label", name, {{0, 0}, {70, y}, {120, 34}}, 22, ui::colors::text)
        .align = eng::Text::Align::Left;
    auto& track = ui::image(e, card, std::string(name) + "Track", "", {{0, 0}, {250, y}, {220, 18}},
                            eng::Color{1, 1, 1, 0.15f});
    auto& fill = ui::image(e, track.gameObject(), "Fill", "", ui::fill(), color);
    fill.fill = eng::Image::Fill::Horizontal;
    return fill;
}

// The shown model's name and bars, bottom right, clear of the browse buttons and of SELECT.
void carCard(eng::Engine& e, ZirePlayUI& u, eng::GameObject& panel) {
    auto& card = ui::panel(e, panel, "CarCard", ui::bottomRight({210, 125}, {380, 190}), ui::colors::panel);
    auto& c = card.addComponent<garage::GarageCard>();
    c.play = u;
    c.name = ui::text(e, card, "CarName", "", ui::top({0, 30}, {350, 44}), 32, ui::colors::gold);
    c.speed = bar(e, card, "SPEED", 80, ui::colors::primary);
    c.grip = bar(e, card, "GRIP", 115, ui::colors::accent);
    c.boost = bar(e, card, "BOOST", 150, ui::colors::danger);
    for (const CarModel& m : carModels(e.log()))
        c.cars.push_back({m.name, m.bars.speed, m.bars.grip, m.bars.boost});
}

}  // namespace

void buildGarage(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas) {
    // The cash label belongs to both screens.
    // Captioned, so that it reads apart from the run's coins on the driving screen.
    auto& bar = ui::panel(e, canvas, "CashBar", {{1, 0}, {-160, 40}, {300, 56}});
    ui::image(e, bar, "CoinIcon", "coin", {{0, 0.5f}, {28, 0}, {40, 40}}, ui::colors::gold);
    ui::text(e, bar, "CashLabel", "CASH", {{0, 0.5f}, {92, 0}, {80, 40}}, 24, ui::colors::dim);
    u.cash = ui::text(e, bar, "Cash", " 0", {{0.5f, 0.5f}, {65, 0}, {150, 50}}, 30, ui::colors::gold);

    auto& panel = ui::panel(e, canvas, "CarSelectionPanel", {{0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 0, 0});
    u.CarSelectionPanel = panel;
    ui::text(e, panel, "Title", "GARAGE", {{0.5f, 0}, {0, 50}, {400, 60}}, 44).outline = ui::colors::outline;
    ui::button(e, panel, "Previous", "<", {{0, 0.5f}, {90, 0}, {100, 100}}, WidgetStyle::Primary,
               "ZirePlayUI.PreviousModleBtn", [&u] { u.PreviousModleBtn(); });
    ui::button(e, panel, "Next", ">", {{1, 0.5f}, {-90, 0}, {100, 100}}, WidgetStyle::Primary,
               "ZirePlayUI.NextModleBtn", [&u] { u.NextModleBtn(); });
    // Beside the price, off the car it would hide.
    auto& lock = ui::image(e, panel, "LockImage", "lock", {{0.5f, 1}, {-125, -150}, {56, 56}});
    lock.gameObject().setActive(false);
    u.LockImage = lock.gameObject();
    u.CashRequired =
        ui::text(e, panel, "CashRequired", "", {{0.5f, 1}, {0, -150}, {300, 50}}, 34, ui::colors::gold);
    u.CashRequired->outline = ui::colors::outline;
    auto& buy = ui::button(e, panel, "Buy", "BUY", {{0.5f, 1}, {0, -80}, {260, 80}}, WidgetStyle::Primary,
                           "ZirePlayUI.buyCars", [&u] { u.buyCars(); });
    buy.gameObject().setActive(false);
    u.buybtn = buy.gameObject();
    auto& select =
        ui::button(e, panel, "Select", "SELECT", {{0.5f, 1}, {0, -80}, {260, 80}}, WidgetStyle::Primary,
                   "ZirePlayUI.ModleSelctionBtn", [&u] { u.ModleSelctionBtn(); });
    select.addListener("ZirePlayUI.startgpsound", [&u] { u.startgpsound(); });
    u.Selectbtn = select.gameObject();
    // The garage's notices sit on a dark plate under the title: over the car they were lost in its
    // paint (red on a red car).
    auto notice = [&](const char* name, const char* caption, eng::Color color) {
        auto& plate = ui::panel(e, panel, name, {{0.5f, 0}, {0, 125}, {460, 64}}, ui::colors::panel);
        ui::text(e, plate, "Text", caption, {{0.5f, 0.5f}, {0, 0}, {-24, -8}}, 36, color);
        plate.setActive(false);
        return &plate;
    };
    carCard(e, u, panel);
    ui::button(e, panel, "Back", "Back", ui::bottomLeft({110, 60}, {170, 64}), WidgetStyle::Flat,
               "ZirePlayUI.garageBack", [&u] { u.garageBack(); });
    u.PurchasedText = notice("PurchasedText", "Car unlocked!", ui::colors::gold);
    u.LowCashText = notice("LowCashText", "Not enough cash", ui::colors::danger);
}

}  // namespace content::play
