// The finish: the points panel with its three bars, the complete panel with the cash counter and
// its buttons, the win sound, the coin pickup effect, and a finish-zone controller on every level.
#include "content/play_finish.h"

#include <algorithm>

#include "content/play_run_clock.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/hooks/ad_buttons.h"
#include "game/keys.h"
#include "game/play/completion_panel.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/play/zire_play_ui.h"
#include "services/advertising/ad_placement.h"

namespace content {

// The delay is read at the moment the object becomes active, so `seconds` has to be set before
// that. A later change does not move an end already scheduled.
void EndAfter::onEnable() {
    invoke("end", seconds, [this] { engine().destroy(gameObject()); });
}

// Polls the Animator on its own object, so the two must sit together, as wireZone places them.
// Once "Paint" is set the same green is written every frame, which does no harm.
void GatePaint::update() {
    auto* anim = gameObject().getComponent<eng::Animator>();
    if (anim && anim->getBool("Paint")) {
        if (auto* r = banner->getComponent<eng::MeshRenderer>()) r->color = {0.2f, 0.9f, 0.35f, 1};
    }
}

void InteractableWhenPaid::describe(eng::Describer& d) { d.field("buttons", buttons); }

// After the routines of the frame, so the buttons work in the frame the reward was paid.
void InteractableWhenPaid::lateUpdate() {
    if (paid_ || engine().settings().getInt(keys::cashget) <= 0) return;
    paid_ = true;
    for (auto& b : buttons) b->interactable = true;
}

void ShowWhenFilling::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("bar", bar);
}

// The test is strict: a bar resting at its minimum shows nothing. done_ is set at the first
// showing and never cleared, so when the tally hides the panel while the bar still holds a value,
// this does not bring it back.
void ShowWhenFilling::update() {
    if (done_ || bar->value() <= bar->minValue) return;
    done_ = true;
    target->setActive(true);
}

namespace play {

using eng::WidgetStyle;
using ui::Place;

namespace {

// The banner placement of the complete panel; the selection screens' banner.
constexpr int kCompleteBanner = 5;
constexpr int kSelectionBanner = 3;

// Carries the built objects from buildPanels to wireZone. The pointers are used only while the
// scene is built; the controllers keep their own references.
struct FinishScreen {
    eng::GameObject *points = nullptr, *complete = nullptr, *adsCall = nullptr, *winsound = nullptr;
    eng::Slider *time = nullptr, *stunts = nullptr, *bonus = nullptr;
    eng::AudioSource* tick = nullptr;
    eng::Text* cashfinal = nullptr;
};

eng::Slider& bar(eng::Engine& e, eng::GameObject& panel, const char* name, const char* label, float max,
                 float y, eng::Color c) {
    ui::text(e, panel, std::string(name) + "Label", label, {{0, 0}, {110, y}, {180, 44}}, 28, c);
    return ui::meter(e, panel, name, max, 0, {{0, 0}, {400, y}, {360, 36}});
}

FinishScreen buildPanels(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas) {
    FinishScreen f;
    // The points panel comes up as the tally begins (ShowWhenFilling below) and goes with it.
    auto& points =
        ui::panel(e, canvas, "PointsPanel", {{0.5f, 0.5f}, {0, 0}, {600, 360}}, ui::colors::panel, false);
    f.points = &points;
    ui::text(e, points, "Title", "FINISH!", {{0.5f, 0}, {0, 55}, {500, 60}}, 48, ui::colors::gold);
    f.time = &bar(e, points, "TimeSlider", "TIME", 100, 140, ui::colors::accent);
    f.stunts = &bar(e, points, "StuntsSlider", "STUNTS", 149, 210, ui::colors::primary);
    f.bonus = &bar(e, points, "BonusSlider", "BONUS", 49, 280, ui::colors::gold);
    auto& cue = e.create("PointsCue", &canvas);
    auto& show = cue.addComponent<ShowWhenFilling>();
    show.target = points;
    show.bar = *f.time;

    auto& done =
        ui::panel(e, canvas, "CompletePanel", {{0.5f, 0.5f}, {0, 0}, {700, 500}}, ui::colors::panel, false);
    f.complete = &done;
    ui::jingle(done, "finish", 0.9f);
    ui::text(e, done, "Title", "LEVEL COMPLETE", {{0.5f, 0}, {0, 50}, {560, 60}}, 44, ui::colors::gold);
    ui::text(e, done, "RewardLabel", "REWARD", {{0.5f, 0}, {0, 108}, {300, 36}}, 24, ui::colors::dim);
    ui::image(e, done, "CashIcon", "coin", {{0.5f, 0}, {-95, 155}, {46, 46}}, ui::colors::gold);
    f.cashfinal =
        &ui::text(e, done, "CashFinal", "0", {{0.5f, 0}, {20, 155}, {200, 60}}, 50, ui::colors::gold);
    ui::text(e, done, "CoinsLabel", "COINS", {{0.5f, 0}, {-70, 215}, {140, 40}}, 26, ui::colors::dim);
    u.coinsfinal = ui::text(e, done, "Coins", "0", {{0.5f, 0}, {60, 215}, {140, 40}}, 30);
    // What 2x COINS pays, over the button; the second label has no place on this panel.
    u.t1 = ui::text(e, done, "Double1", "", {{0.5f, 0}, {0, 270}, {300, 44}}, 28, ui::colors::gold);
    u.t2 = ui::text(e, done, "Double2", "", {{0.5f, 0}, {0, 270}, {300, 44}}, 28, ui::colors::gold);
    u.t2->gameObject().setActive(false);
    // The run's time against the level's best, beside the reward (RunClock fills them in).
    if (auto* clock = e.findComponent<content::RunClock>(true)) {
        clock->timeText = ui::text(e, done, "Time", "", {{0.5f, 0}, {0, 390}, {560, 34}}, 24);
        auto& mark = ui::text(e, done, "NewBest", "NEW BEST", {{0.5f, 0}, {200, 155}, {160, 40}}, 26,
                              ui::colors::gold);
        mark.gameObject().setActive(false);
        clock->newBestMark = mark.gameObject();
        clock->medalText =
            ui::text(e, done, "Medal", "", {{0.5f, 0}, {-210, 155}, {150, 40}}, 26, ui::colors::gold);
    }
    auto& twice = ui::button(e, done, "DoubleCoins", "2x COINS", {{0.5f, 0}, {0, 335}, {260, 64}},
                             WidgetStyle::Primary, "ZirePlayUI.doubleupCoin", [&u] { u.doubleupCoin(); });
    u.DoubleCoinsBtn = twice.gameObject();
    auto& next = ui::button(e, done, "Next", "NEXT", {{0.5f, 1}, {230, -55}, {220, 64}}, WidgetStyle::Primary,
                            "ZirePlayUI.OnNext", [&u] { u.OnNext(); });
    auto& again =
        ui::button(e, done, "Restart", "RESTART", {{0.5f, 1}, {0, -55}, {220, 64}}, WidgetStyle::Normal,
                   "ZirePlayUI.OnCompleteRestart", [&u] { u.OnCompleteRestart(); });
    auto& home = ui::button(e, done, "Home", "HOME", {{0.5f, 1}, {-230, -55}, {220, 64}}, WidgetStyle::Normal,
                            "ZirePlayUI.OnHome", [&u] { u.OnHome(); });
    // Leaving for the menus puts up the selection screens' banner.
    auto& sel = done.addComponent<smartbbaner>();
    sel.scenenumb = kSelectionBanner;
    home.addListener("smartbbaner.banner", [&sel] { sel.banner(); });
    auto& rate =
        ui::button(e, done, "RateUs", "RATE", {{1, 0}, {-75, 45}, {120, 50}}, WidgetStyle::Flat, "", nullptr);
    rate.gameObject().addComponent<RateUS>();
    auto& more = ui::button(e, done, "MoreGames", "MORE", {{0, 0}, {75, 45}, {120, 50}}, WidgetStyle::Flat,
                            "", nullptr);
    more.gameObject().addComponent<MoreGames>();

    auto& tick = e.create("CoinTick", &done);
    f.tick = &tick.addComponent<eng::AudioSource>();
    f.tick->clip = "tick";
    f.tick->length = 0.05f;

    // Shown when the count ends; 2 s later its banner placement comes.
    auto& adsCall = e.create("CompleteAdsCall", &done);
    adsCall.setActive(false);
    f.adsCall = &adsCall;
    auto& banner = e.create("CompleteBanner", &adsCall);
    banner.addComponent<services::AdPlacement>().placement = kCompleteBanner;
    banner.setActive(false);
    adsCall.addComponent<completecash>().adsobj = banner;
    // The panel comes a second before the reward is paid: leaving then would skip the reward and,
    // for Next and Restart, lay out the level before the finish recorded it. The buttons wait for
    // the payment.
    auto& wait = done.addComponent<InteractableWhenPaid>();
    for (eng::Button* b : {&twice, &next, &again, &home}) {
        b->interactable = false;
        wait.buttons.emplace_back(*b);
    }

    auto& win = e.create("WinSound", &canvas);
    auto& src = win.addComponent<eng::AudioSource>();
    src.clip = "win";
    src.playOnEnable = true;
    src.length = 1.4f;
    win.setActive(false);
    f.winsound = &win;
    return f;
}

/// Shown by Next after a mode's last level: the mode, its best time per level, Home, and the next
/// mode when it is open.
void buildModeComplete(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas) {
    auto& panel = ui::panel(e, canvas, "ModeCompletePanel", {{0.5f, 0.5f}, {0, 0}, {700, 560}},
                            ui::colors::panel, false);
    u.ModeCompletePanel = panel;
    auto& c = panel.addComponent<ModeComplete>();
    ui::text(e, panel, "Title", "MODE COMPLETE", {{0.5f, 0}, {0, 50}, {600, 60}}, 44, ui::colors::gold);
    c.ModeName = ui::text(e, panel, "ModeName", "", {{0.5f, 0}, {0, 105}, {600, 40}}, 30);
    ui::text(e, panel, "BestLabel", "BEST TIMES", {{0.5f, 0}, {0, 150}, {600, 34}}, 22, ui::colors::dim);
    // One row per level, in two columns, for the mode with the most levels.
    const int rows = static_cast<int>(std::max({u.levels.size(), u.levels2.size(), u.levels3.size()}));
    const int half = (rows + 1) / 2;
    for (int i = 0; i < rows; ++i) {
        const float x = i < half ? -160.0f : 160.0f;
        const float y = 195.0f + 46.0f * static_cast<float>(i % half);
        auto& row =
            ui::text(e, panel, "Best" + std::to_string(i + 1), "", {{0.5f, 0}, {x + 30, y}, {240, 40}}, 26);
        row.align = eng::Text::Align::Left;  // the times line up under each other
        c.BestTimes.emplace_back(row);
    }
    // The medals won in the mode, under the times.
    c.Medals =
        ui::text(e, panel, "Medals", "", ui::top({0, 205.0f + 46.0f * static_cast<float>(half)}, {600, 40}),
                 28, ui::colors::gold);
    ui::button(e, panel, "Home", "HOME", {{0.5f, 1}, {-150, -55}, {240, 64}}, WidgetStyle::Normal,
               "ZirePlayUI.OnHome", [&u] { u.OnHome(); });
    auto& nextMode = ui::button(e, panel, "NextMode", "NEXT MODE", {{0.5f, 1}, {150, -55}, {240, 64}},
                                WidgetStyle::Primary, "ModeComplete.OnNextMode", [&c] { c.OnNextMode(); });
    c.NextModeBtn = nextMode.gameObject();
}

/// The coin pickup effect: a gold burst that ends itself.
eng::GameObject& pickupTemplate(eng::Engine& e) {
    auto& t = e.create("CoinPickup");
    auto& burst = t.addComponent<eng::ParticleBurst>();
    burst.look = eng::ParticleLook::Sparkle;
    burst.color = {1.0f, 0.85f, 0.2f, 1};
    burst.count = 24;
    burst.duration = 0.6f;
    burst.speed = 5;
    t.addComponent<EndAfter>().seconds = 0.7f;
    t.setActive(false);
    return t;
}

// Each finish zone gets its own controller, tape and Animator, but all share the one set of
// panels, bars and sounds. The fields taken from `u` are copied as they stand now, so whatever
// fills them must run before this.
void wireZone(eng::Engine& e, eng::GameObject& zone, ZirePlayUI& u, const FinishScreen& f) {
    auto& c = zone.addComponent<ZireParkingbarScrip>();
    c.CompletePanel = *f.complete;
    c.PointsPanel = *f.points;
    c.carControlsPanel = u.carControlsPanel;
    c.TimeSlider = *f.time;
    c.StuntsSlider = *f.stunts;
    c.BonusSlider = *f.bonus;
    c.winsound = *f.winsound;
    c.water = u.wateredd;
    c.bikes = u.bikes;
    c.coins = *f.tick;
    c.cashfinal = *f.cashfinal;
    c.completeadscall = *f.adsCall;

    // The tape across the line: it goes, and the gate's banner turns green, once the car is through.
    auto* box = zone.getComponent<eng::BoxCollider>();
    eng::Vec3 size = box ? box->size : eng::Vec3{16, 8, 4};
    auto& tape = e.create("ParkingBar", &zone);
    tape.transform().setLocalPosition({0, -size.y / 2 + 1.2f, 0});
    tape.transform().setLocalScale({size.x, 0.25f, 0.08f});
    auto& look = tape.addComponent<eng::MeshRenderer>();
    look.color = {1, 0.25f, 0.2f, 1};
    look.emissive = 0.3f;
    // This slider is on the tape itself, not on a canvas; it serves the controller as a value,
    // starting at 1.
    auto& pbar = tape.addComponent<eng::Slider>();
    pbar.setValue(1);
    c.ParkingBar = tape;
    c.PBar = pbar;
    // It must be on the zone's own object, since GatePaint looks for its Animator there.
    c.anim = zone.addComponent<eng::Animator>();
    auto& paint = zone.addComponent<GatePaint>();
    // The banner is found by position, as the zone's third child, so the order in which the zone's
    // children are built matters.
    if (eng::GameObject* gateBanner = zone.child(2)) paint.banner = *gateBanner;
}

}  // namespace

void buildFinish(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas) {
    FinishScreen f = buildPanels(e, u, canvas);
    buildModeComplete(e, u, canvas);
    eng::GameObject& pickup = pickupTemplate(e);
    for (const auto* list : {&u.levels, &u.levels2, &u.levels3})
        for (const auto& level : *list) {
            if (!level) continue;
            if (eng::GameObject* zone = level->findChild("FinishZone")) wireZone(e, *zone, u, f);
            if (eng::GameObject* coins = level->findChild("Coins"))
                for (std::size_t i = 0; eng::GameObject* coin = coins->child(i); ++i)
                    coin->addComponent<coinani>().spawnTemplate = pickup;
        }
}

}  // namespace play

}  // namespace content
