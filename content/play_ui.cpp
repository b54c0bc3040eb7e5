// The play scene's driving screen with the car kit's controls and the settings drawer, and the
// pause panel.
#include "content/play_controls.h"
#include "content/play_hud.h"
#include "content/play_parts.h"
#include "content/play_run_clock.h"
#include "content/ui_builder.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "kits/vehicle/car_controls.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/touch_pedals.h"

namespace content::play {

using eng::WidgetStyle;
using ui::Place;

namespace {

// The drawer's rows, from its top, in reference px: 98 apart holds a 96 px target (48 CSS px on
// a 800x360 phone). Each row of options has its title at its left, so four rows fit between the
// health bar and the steering on that phone.
constexpr float kDrawerTop = 120, kDrawerWidth = 600, kRowPitch = 98, kFirstRow = 56, kFirstSlotRow = 252,
                kDrawerFoot = 60;
constexpr float kTitleX = -205, kTitleWidth = 170;         // a row's title, from the drawer's middle
constexpr float kOptionsLeft = -110, kOptionsWidth = 400;  // the row's buttons after it

// The button gets no listener: TouchPedal beside it holds the axis and the value the button stands
// for. Opposite controls share one axis with opposite signs, so Left is "Horizontal" -1 and Right
// is "Horizontal" 1, while Gas and Brake split "Vertical" the same way.
eng::GameObject& pedal(eng::Engine& e, eng::GameObject& parent, const char* name, const char* label, Place p,
                       const char* axis, float value) {
    auto& b = ui::button(e, parent, name, label, p, WidgetStyle::Flat, "", nullptr);
    auto& t = b.gameObject().addComponent<kits::TouchPedal>();
    t.axis = axis;
    t.value = value;
    return b.gameObject();
}

}  // namespace

void buildDrivingScreen(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas, eng::GameObject& playCamera) {
    // The car kit's canvas: hidden until the controller's object is active, then shown by it.
    auto& carCanvas = ui::panel(e, canvas, "CarCanvas", {{0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 0, 0}, false);
    u.carCanvas = carCanvas;
    auto& controls =
        ui::panel(e, carCanvas, "CarControlsPanel", {{0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 0, 0}, false);
    u.carControlsPanel = controls;

    auto& arrows = ui::panel(e, controls, "Arrows", {{0, 1}, {200, -110}, {360, 150}}, {0, 0, 0, 0});
    pedal(e, arrows, "Left", "<", {{0, 0.5f}, {80, 0}, {140, 140}}, "Horizontal", -1);
    pedal(e, arrows, "Right", ">", {{1, 0.5f}, {-80, 0}, {140, 140}}, "Horizontal", 1);
    auto& wheel = ui::panel(e, controls, "Wheel", {{0, 1}, {170, -130}, {0, 0}}, {0, 0, 0, 0}, false);
    wheel.getComponent<eng::UiRect>()->size = {220, 220};
    auto& wheelBtn = ui::button(e, wheel, "SteeringWheel", "", {{0.5f, 0.5f}, {0, 0}, {220, 220}},
                                WidgetStyle::Icon, "", nullptr);
    wheelBtn.gameObject().addComponent<eng::Image>().icon = "wheel";
    wheelBtn.gameObject().addComponent<kits::TouchWheel>();
    pedal(e, controls, "Gas", "GAS", {{1, 1}, {-90, -110}, {140, 160}}, "Vertical", 1);
    pedal(e, controls, "Brake", "BRAKE", {{1, 1}, {-250, -100}, {140, 140}}, "Vertical", -1);
    auto& boost = ui::button(e, controls, "Boost", "NITRO", {{1, 1}, {-90, -290}, {130, 110}},
                             WidgetStyle::Danger, "", nullptr);
    boost.gameObject().addComponent<BoostButton>();
    // Top right under the cash: the top left belongs to the frame-rate overlay (--fps).
    ui::button(e, controls, "Pause", "II", ui::topRight({60, 118}, {80, 70}), WidgetStyle::Flat,
               "ZirePlayUI.OnPause", [&u] { u.OnPause(); });
    ui::button(e, controls, "Settings", "SET", ui::topRight({165, 118}, {80, 70}), WidgetStyle::Flat,
               "ZirePlayUI.toglee", [&u] { u.toglee(); });
    // The run's coins and its clock on one plate at the top, told apart from the cash at the top
    // right by their captions; the speed in the middle below, between the steering and the pedals
    // (and above where a banner goes). Plates, not bare captions: the 3D view may be any colour.
    auto& run = ui::panel(e, controls, "RunBar", ui::top({0, 40}, {480, 56}));
    ui::image(e, run, "CoinIcon", "coin", {{0, 0.5f}, {28, 0}, {36, 36}}, ui::colors::gold);
    ui::text(e, run, "CoinsLabel", "COINS", {{0, 0.5f}, {100, 0}, {96, 40}}, 24, ui::colors::dim);
    u.coins = ui::text(e, run, "Coins", "0", {{0, 0.5f}, {196, 0}, {90, 48}}, 30, ui::colors::gold);
    ui::text(e, run, "TimeLabel", "TIME", {{0, 0.5f}, {286, 0}, {80, 40}}, 24, ui::colors::dim);
    auto& time = ui::text(e, run, "Time", "0:00.0", {{0, 0.5f}, {397, 0}, {134, 48}}, 30);
    auto& meter = ui::panel(e, controls, "Speedometer", ui::bottom({0, 120}, {230, 96}));
    auto& speed = ui::text(e, meter, "Speed", "0", {{0.5f, 0.5f}, {-40, 0}, {130, 84}}, 64);
    speed.align = eng::Text::Align::Right;
    auto& unit = ui::text(e, meter, "Unit", "km/h", {{0.5f, 0.5f}, {68, 12}, {80, 40}}, 24, ui::colors::dim);
    unit.align = eng::Text::Align::Left;
    auto& readout = controls.addComponent<DrivingReadout>();
    readout.play = u;
    if (auto* clock = u.gameObject().getComponent<RunClock>()) readout.clock = *clock;
    readout.speedText = speed;
    readout.timeText = time;

    // The settings drawer slides in from the left while its Animator's "Open" is set; it hangs
    // from below the frame-rate overlay and ends above the steering controls.
    const float drawerHeight = kFirstSlotRow + kDrawerFoot;
    auto& drawer = ui::panel(e, controls, "SettingsDrawer",
                             {{0, 0}, {-420, kDrawerTop + drawerHeight / 2}, {kDrawerWidth, drawerHeight}});
    auto& anim = drawer.addComponent<eng::Animator>();
    u.uianim = anim;
    auto& slide = drawer.addComponent<DrawerSlide>();
    slide.anim = anim;
    slide.openX = kDrawerWidth / 2 + 10;
    auto& kit = carCanvas.addComponent<kits::CarControls>();
    kit.firstControllerKey = keys::firstcontroller;
    kit.controlTypeKey = keys::controltype;
    kit.camera = *playCamera.getComponent<kits::FollowCamera>();
    kit.typePanels = {arrows, wheel};
    // The chosen control type and camera view are drawn in the primary style (CarControls).
    // A row of `n` buttons after its title; button i's place.
    auto option = [](int i, int n, float y) {
        const float gap = 8, w = (kOptionsWidth - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        return ui::top({kOptionsLeft + w / 2 + (w + gap) * static_cast<float>(i), y}, {w, 60});
    };
    const float cameraRow = kFirstRow + kRowPitch;
    ui::text(e, drawer, "Controls", "CONTROLS", ui::top({kTitleX, kFirstRow}, {kTitleWidth, 40}), 24);
    kit.typeButtons = {ui::button(e, drawer, "ArrowsType", "ARROWS", option(0, 2, kFirstRow),
                                  WidgetStyle::Normal, "", nullptr),
                       ui::button(e, drawer, "WheelType", "WHEEL", option(1, 2, kFirstRow),
                                  WidgetStyle::Normal, "", nullptr)};
    ui::text(e, drawer, "CameraTitle", "CAMERA", ui::top({kTitleX, cameraRow}, {kTitleWidth, 40}), 24);
    const char* views[] = {"CHASE", "HOOD", "SIDE"};
    for (int i = 0; i < 3; ++i)
        kit.cameraButtons.push_back(ui::button(e, drawer, std::string("Camera") + std::to_string(i), views[i],
                                               option(i, 3, cameraRow), WidgetStyle::Normal, "", nullptr));
    // Choosing an option closes the drawer, so the next toggle opens it again. Large text does the
    // same as the car kit's options: one rule for every choice in the drawer, and the player sees
    // the driving screen's captions change at once.
    eng::Ref<eng::Animator> drawerAnim = anim;
    kit.onOptionChosen = [drawerAnim] {
        drawerAnim->setBool("Open", false);
        ZirePlayUI::tfunction = false;
    };
    auto& large =
        ui::button(e, drawer, "LargeText", "", drawerSlot(drawer, 0), WidgetStyle::Normal, "", nullptr);
    auto showLarge = [&e, chosen = kit.chosenStyle, other = kit.otherStyle](eng::Button& b) {
        bool on = ui::largeText(e);
        b.label = on ? "LARGE TEXT: ON" : "LARGE TEXT: OFF";
        b.style = on ? chosen : other;
    };
    showLarge(large);
    eng::Ref<eng::Button> largeRef = large;
    eng::Ref<kits::CarControls> kitRef = kit;
    large.addListener("ui.setLargeText", [&e, largeRef, kitRef, showLarge] {
        ui::setLargeText(e, !ui::largeText(e));
        showLarge(*largeRef);
        kitRef->onOptionChosen();
    });

    auto& pause =
        ui::panel(e, canvas, "PausePanel", {{0.5f, 0.5f}, {0, 0}, {520, 480}}, ui::colors::panel, false);
    u.PausePanel = pause;
    ui::text(e, pause, "Title", "PAUSED", {{0.5f, 0}, {0, 60}, {400, 60}}, 44);
    ui::button(e, pause, "Resume", "RESUME", {{0.5f, 0}, {0, 165}, {300, 70}}, WidgetStyle::Primary,
               "ZirePlayUI.OnResume", [&u] { u.OnResume(); });
    ui::button(e, pause, "Restart", "RESTART", {{0.5f, 0}, {0, 270}, {300, 70}}, WidgetStyle::Normal,
               "ZirePlayUI.OnRestart", [&u] { u.OnRestart(); });
    ui::button(e, pause, "Home", "HOME", {{0.5f, 0}, {0, 375}, {300, 70}}, WidgetStyle::Normal,
               "ZirePlayUI.OnHome", [&u] { u.OnHome(); });

    // Shown instead of an empty world when the chosen level has no track.
    auto& missing =
        ui::panel(e, canvas, "LevelMissing", {{0.5f, 0.5f}, {0, 0}, {680, 300}}, ui::colors::panel, false);
    ui::text(e, missing, "Title", "LEVEL NOT AVAILABLE", {{0.5f, 0}, {0, 70}, {640, 60}}, 38,
             ui::colors::gold);
    ui::text(e, missing, "Why", "This level could not be loaded.", {{0.5f, 0}, {0, 138}, {640, 40}}, 24);
    ui::text(e, missing, "Select", "No track to drive: SELECT is off.", {{0.5f, 0}, {0, 182}, {640, 36}}, 22);
    ui::button(e, missing, "Home", "HOME", {{0.5f, 1}, {0, -60}, {240, 70}}, WidgetStyle::Primary,
               "ZirePlayUI.OnHome", [&u] { u.OnHome(); });
    if (auto* notice = e.findComponent<content::LevelMissingNotice>(true)) notice->panel = missing;

    // Over everything while the screen is held upright (PauseKeys); laid out for that screen only.
    auto& turnCanvas = ui::canvas(e, "TurnCanvas", 200);
    auto& turn = ui::panel(e, turnCanvas, "TurnPhone", ui::fill(), {0.02f, 0.04f, 0.1f, 0.97f}, false);
    ui::text(e, turn, "Title", "TURN YOUR PHONE", ui::centre({660, 80}, {0, -80}), 56, ui::colors::gold);
    ui::text(e, turn, "How", "Hold it sideways to drive.", ui::centre({660, 50}, {0, 10}), 34);
    ui::text(e, turn, "Waits", "A run waits for you here", ui::centre({660, 44}, {0, 90}), 28,
             ui::colors::dim);
    ui::text(e, turn, "Goes", "and goes on when you turn back.", ui::centre({660, 44}, {0, 140}), 28,
             ui::colors::dim);
    if (auto* keys = e.findComponent<content::PauseKeys>(true)) keys->turnPanel = turn;
}

ui::Place drawerSlot(eng::GameObject& drawer, int slot) {
    const float row = kFirstSlotRow + kRowPitch * static_cast<float>(slot / 2);
    if (auto* r = drawer.getComponent<eng::UiRect>(); r && r->size.y < row + kDrawerFoot) {
        const float grow = row + kDrawerFoot - r->size.y;
        r->size.y += grow;
        r->offset.y += grow / 2;  // the top stays where it is
    }
    return ui::top({slot % 2 == 0 ? -147.0f : 147.0f, row}, {284, 60});
}

}  // namespace content::play
