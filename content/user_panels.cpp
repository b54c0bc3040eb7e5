// The menu's panels: main panel, mode selection, the three level panels, loading and quit.
#include <algorithm>

#include "content/scenes.h"
#include "content/user_parts.h"
#include "engine/settings/settings.h"
#include "engine/ui/widget_colors.h"
#include "game/keys.h"
#include "game/menu/locked_notice.h"
#include "game/menu/mode_unlock.h"
#include "game/play/best_time.h"
#include "game/play/medal.h"

namespace content::user {

using eng::WidgetStyle;
using ui::Place;

namespace {

// Zero alpha makes ui::panel build a bare holder without a background picture, used here to group
// or position children.
constexpr eng::Color kClear{0, 0, 0, 0};
constexpr eng::Color kVeil{0, 0, 0, 0.35f};

/// Ten level buttons in two rows, each locked under a lock picture until the menu opens it.
eng::GameObject& levelPanel(eng::Engine& e, eng::GameObject& canvas, ZireHCI& hci, int mode,
                            const std::string& name, const std::string& title,
                            std::vector<eng::Ref<eng::Button>>& buttons,
                            std::vector<eng::Ref<eng::GameObject>>& locks, LockedNotice& notice) {
    auto& panel =
        ui::panel(e, canvas, name, Place{{0.5f, 0.5f}, {0, 10}, {900, 500}}, ui::colors::panel, false);
    // Upright: two columns of five.
    ui::upright(panel, ui::centre({680, 1000}));
    auto& heading =
        ui::text(e, panel, "Title", title, Place{{0.5f, 0}, {0, 50}, {800, 60}}, 40, ui::colors::gold);
    ui::upright(heading, ui::top({0, 60}, {640, 60}));
    auto& grid = ui::panel(e, panel, "Levels", Place{{0.5f, 0.5f}, {0, 10}, {800, 300}}, kClear);
    ui::upright(grid, ui::centre({560, 760}, {0, -10}));
    for (int i = 0; i < kLevelsPerMode; ++i) {
        int column = i % 5, line = i / 5;
        float col = static_cast<float>(column), row = static_cast<float>(line);
        auto& b = ui::button(e, grid, "Level" + std::to_string(i + 1), std::to_string(i + 1),
                             Place{{0.1f + 0.2f * col, 0.25f + 0.5f * row}, {0, 0}, {120, 120}},
                             WidgetStyle::Normal, "ZireHCI.LevelSelection(" + std::to_string(i) + ")",
                             [&hci, i] { hci.LevelSelection(i); });
        ui::upright(b,
                    Place{{0.25f + 0.5f * static_cast<float>(i % 2), 0.1f + 0.2f * static_cast<float>(i / 2)},
                          {0, 0},
                          {140, 130}});
        b.interactable = false;
        b.onRefused = [n = eng::Ref<LockedNotice>(notice), i] { n->show(LockedNotice::levelReason(i)); };
        buttons.emplace_back(b);
        // The painter draws the padlock of a locked button; this veil is the lock mark the menu lifts.
        auto& lock = ui::image(e, b.gameObject(), "Lock", "", Place{{0.5f, 0.5f}, {0, 0}, {0, 0}}, kVeil);
        locks.emplace_back(lock.gameObject());
        // A finished level carries its best time under its number and its best medal above it.
        auto best = play::readBestTime(e.settings(), mode, i);
        const play::Medal m = play::readMedal(e.settings(), mode, i);
        if (best)
            ui::text(e, b.gameObject(), "Best", play::formatSeconds(*best),
                     Place{{0.5f, 1}, {0, -18}, {116, 28}}, 20, ui::colors::gold);
        if (m != play::Medal::None)
            ui::text(e, b.gameObject(), "Medal", play::medalName(m), Place{{0.5f, 0}, {0, 18}, {116, 26}}, 18,
                     ui::colors::medal(static_cast<int>(m)));
        // A button with captions of its own draws no label: its number becomes one of them.
        if (best || m != play::Medal::None)
            ui::text(e, b.gameObject(), "Number", std::to_string(i + 1),
                     Place{{0.5f, 0.5f}, {0, 0}, {116, 60}}, 50, eng::buttonInk(WidgetStyle::Normal, true));
    }
    ui::button(e, panel, "Back", "Back", Place{{0, 1}, {110, -50}, {170, 60}}, WidgetStyle::Flat,
               "ZireHCI.LevelBackbtn", [&hci] { hci.LevelBackbtn(); });
    return panel;
}

/// What a locked mode card needs: its caption, the finished levels that count towards it (from the
/// stored progress of the mode before) and the notice a tap on it shows.
struct ModeLock {
    std::string caption;
    std::string lines[2];  ///< the caption on the card, in two lines that read on a small phone
    int finished = 0;
    eng::Ref<LockedNotice> notice;
    eng::Ref<eng::GameObject>* captionField = nullptr;
};

/// A mode card. A locked one starts non-interactable under its caption, and its stripe is a bar of
/// the levels finished towards it: a full stripe on a locked card read as progress complete.
eng::Button& modeCard(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                      const std::string& label, float x, eng::Color color, const std::string& handler,
                      std::function<void()> fn, const ModeLock* lock) {
    auto& b = ui::button(e, parent, name, label, Place{{x, 0.5f}, {0, 0}, {300, 280}}, WidgetStyle::Primary,
                         handler, std::move(fn));
    // Upright: one under the other.
    ui::upright(b, ui::centre({560, 290}, {0, (x - 0.5f) * 1000}));
    const Place stripe{{0.5f, 1}, {0, -14}, {260, 12}};
    if (!lock) {
        ui::image(e, b.gameObject(), "Stripe", "", stripe, color);
        return b;
    }
    const int done = std::clamp(lock->finished, 0, menu::kLevelsToOpenNextMode);
    auto& track = ui::image(e, b.gameObject(), "Stripe", "", stripe, eng::Color{0, 0, 0, 0.45f});
    auto& fill = ui::image(e, track.gameObject(), "Done", "", ui::fill(), color);
    fill.fill = eng::Image::Fill::Horizontal;
    fill.setFillAmount(static_cast<float>(done) / menu::kLevelsToOpenNextMode);
    b.interactable = false;
    auto& cap = ui::panel(e, b.gameObject(), "LockCaption", Place{{0.5f, 0.5f}, {0, 0}, {0, 0}}, kVeil);
    // Upright, the card is wide and its padlock at the right end: the lines go under the name.
    auto line = [&](const char* part, const std::string& text, float y, float size, eng::Color c) {
        auto& t = ui::text(e, cap, part, text, Place{{0.5f, y}, {0, 0}, {290, 34}}, size, c);
        ui::upright(t, Place{{0.36f, y - 0.02f}, {0, 0}, {330, 34}});
    };
    line("Caption", lock->lines[0], 0.69f, 22, ui::colors::text);
    line("Caption2", lock->lines[1], 0.79f, 22, ui::colors::text);
    line("Count", std::to_string(done) + " / " + std::to_string(menu::kLevelsToOpenNextMode), 0.89f, 20,
         ui::colors::gold);
    *lock->captionField = cap;
    b.onRefused = [n = lock->notice, why = lock->caption + " to open " + label] { n->show(why); };
    return b;
}

}  // namespace

void buildMenuPanels(eng::Engine& e, eng::GameObject& canvas, ZireHCI& hci, avatar& av) {
    auto& notice = hci.gameObject().addComponent<LockedNotice>();
    eng::Ref<LockedNotice> noticeRef = notice;
    // Main panel: no backdrop, so the showroom shows through.
    auto& main = ui::panel(e, canvas, "MainPanel", Place{{0.5f, 0.5f}, {0, 0}, {0, 0}}, kClear);
    hci.MainPanel = main;
    auto& title = ui::text(e, main, "Title", "SKYWAY STUNTS", Place{{0.5f, 0}, {0, 70}, {700, 80}}, 60,
                           ui::colors::primary);
    title.outline = ui::colors::outline;
    ui::upright(title, ui::top({0, 200}, {680, 80}));
    profileBadge(e, main, "Profile", Place{{0, 0}, {200, 60}, {360, 90}}, av.icons, av.nameset);
    ui::button(e, *main.findChild("Profile"), "Edit", "Edit", Place{{1, 0.5f}, {-45, 0}, {70, 44}},
               WidgetStyle::Flat, "AvatarPanel.show", [&hci] { hci.avatar->setActive(true); });

    auto& cash = ui::panel(e, main, "Cash", Place{{1, 0}, {-150, 60}, {240, 70}});
    ui::image(e, cash, "Coin", "coin", Place{{0, 0.5f}, {40, 0}, {48, 48}}, ui::colors::gold);
    hci.Cashin =
        ui::text(e, cash, "Cashin", "0", Place{{0.5f, 0.5f}, {25, 0}, {160, 60}}, 34, ui::colors::gold);

    auto& play = ui::button(e, main, "Play", "PLAY", Place{{0.5f, 1}, {0, -110}, {320, 100}},
                            WidgetStyle::Primary, "ZireHCI.OnPlay", [&hci] { hci.OnPlay(); });
    ui::upright(play, ui::bottom({0, 420}, {400, 120}));
    if (sceneOptions().canQuit)
        ui::button(e, main, "Quit", "Quit", Place{{0, 1}, {110, -60}, {170, 64}}, WidgetStyle::Danger,
                   "ZireHCI.OnQuit", [&hci] { hci.OnQuit(); });
    auto& rate = ui::button(e, main, "RateUs", "Rate us", Place{{1, 0.5f}, {-125, -55}, {220, 64}},
                            WidgetStyle::Normal, "ZireHCI.rateUs", [&hci] { hci.rateUs(); });
    auto& more = ui::button(e, main, "MoreApps", "More games", Place{{1, 0.5f}, {-125, 55}, {220, 64}},
                            WidgetStyle::Normal, "ZireHCI.moreApps", [&hci] { hci.moreApps(); });
    // Upright: a row over Quit and the sound switch.
    ui::upright(rate, ui::bottomLeft({130, 200}, {220, 64}));
    ui::upright(more, ui::bottomRight({130, 200}, {220, 64}));
    // The menu leaves the two sound buttons as the scene shows them, so the scene shows the
    // stored switch (on at the very first start, which turns sound on).
    auto& s = e.settings();
    bool soundOn = s.getInt(keys::First) == 0 || s.getFloat(keys::sound) != 0.0f;
    auto& off = ui::button(e, main, "SoundOff", "Sound: on", Place{{1, 1}, {-125, -60}, {220, 64}},
                           WidgetStyle::Normal, "ZireHCI.soundfun", [&hci] { hci.soundfun(); });
    auto& on = ui::button(e, main, "SoundOn", "Sound: off", Place{{1, 1}, {-125, -60}, {220, 64}},
                          WidgetStyle::Flat, "ZireHCI.soundfun", [&hci] { hci.soundfun(); });
    off.gameObject().setActive(soundOn);
    on.gameObject().setActive(!soundOn);
    hci.soundoffbtn = off.gameObject();
    hci.soundonbtnb = on.gameObject();

    // Mode selection.
    auto& modes = ui::panel(e, canvas, "modeSelection", Place{{0.5f, 0.5f}, {0, 0}, {0, 0}},
                            eng::Color{0.02f, 0.04f, 0.1f, 0.55f}, false);
    hci.modeSelection = modes;
    auto& choose = ui::text(e, modes, "Title", "Choose your tracks", Place{{0.5f, 0}, {0, 80}, {800, 70}}, 46,
                            ui::colors::gold);
    choose.outline = ui::colors::outline;
    ui::upright(choose, ui::top({0, 150}, {680, 70}));
    profileBadge(e, modes, "Profile", Place{{0, 0}, {200, 60}, {360, 90}}, av.icons1, av.nameset1);
    modeCard(
        e, modes, "DudaDera", "DUDA DERA", 0.2f, ui::colors::primary, "ZireHCI.Rampstracks",
        [&hci] { hci.Rampstracks(); }, nullptr);
    const ModeLock impossible{"Finish 5 Duda Dera levels",
                              {"Finish 5", "Duda Dera levels"},
                              s.getInt(keys::compare),
                              noticeRef,
                              &hci.textimpossible};
    hci.modeimpossible = modeCard(
        e, modes, "Impossible", "IMPOSSIBLE", 0.5f, ui::colors::accent, "ZireHCI.Impossibletracks",
        [&hci] { hci.Impossibletracks(); }, &impossible);
    const ModeLock deadly{"Finish 5 Impossible levels",
                          {"Finish 5", "Impossible levels"},
                          s.getInt(keys::compare2),
                          noticeRef,
                          &hci.textdeadly};
    hci.modedeadly = modeCard(
        e, modes, "Deadly", "DEADLY", 0.8f, ui::colors::danger, "ZireHCI.deadlyTracks",
        [&hci] { hci.deadlyTracks(); }, &deadly);
    ui::button(e, modes, "Back", "Back", Place{{0, 1}, {110, -60}, {170, 64}}, WidgetStyle::Flat,
               "ZireHCI.modebackbtn", [&hci] { hci.modebackbtn(); });

    hci.Ramptrack = levelPanel(e, canvas, hci, 0, "Ramptrack", "Duda Dera tracks", hci.LevelNum,
                               hci.Rampslevelsimg, notice);
    hci.Impossibletrack = levelPanel(e, canvas, hci, 1, "Impossibletrack", "Impossible tracks", hci.levelnum2,
                                     hci.stuntsimg, notice);
    hci.deadlylvlpanel = levelPanel(e, canvas, hci, 2, "deadlylvlpanel", "Deadly tracks", hci.levelnum3,
                                    hci.deadlyimg, notice);

    // Loading.
    auto& loading = ui::panel(e, canvas, "LoadingPanel", Place{{0.5f, 0.5f}, {0, 0}, {0, 0}},
                              eng::Color{0.02f, 0.04f, 0.1f, 0.95f}, false);
    hci.LoadingPanel = loading;
    ui::text(e, loading, "Title", "Loading...", Place{{0.5f, 0.5f}, {0, -60}, {600, 70}}, 44,
             ui::colors::gold);
    auto& bar = ui::meter(e, loading, "LoadingBar", ZireHCI::kLoadingFull, kLoadingStart,
                          Place{{0.5f, 0.5f}, {0, 30}, {700, 36}});
    bar.minValue = kLoadingStart;
    hci.loadingbar = bar;

    // Why a locked level or mode cannot be chosen yet; under the level panels, clear of Back.
    auto& plate =
        ui::panel(e, canvas, "LockedNotice", ui::bottom({0, 55}, {640, 64}), ui::colors::panel, false);
    notice.panel = plate;
    notice.text = ui::text(e, plate, "Why", "", ui::fill(), 30, ui::colors::gold);

    // Quit confirmation.
    auto& quit =
        ui::panel(e, canvas, "QuitPanel", Place{{0.5f, 0.5f}, {0, 0}, {560, 280}}, ui::colors::panel, false);
    hci.QuitPanel = quit;
    ui::text(e, quit, "Question", "Leave the game?", Place{{0.5f, 0.3f}, {0, 0}, {500, 60}}, 36);
    ui::button(e, quit, "Yes", "Yes", Place{{0.3f, 0.75f}, {0, 0}, {180, 64}}, WidgetStyle::Danger,
               "ZireHCI.OnQuitYes", [&hci] { hci.OnQuitYes(); });
    ui::button(e, quit, "No", "No", Place{{0.7f, 0.75f}, {0, 0}, {180, 64}}, WidgetStyle::Primary,
               "ZireHCI.OnQuitNo", [&hci] { hci.OnQuitNo(); });
}

void profileBadge(eng::Engine& e, eng::GameObject& parent, const std::string& name, Place p,
                  std::vector<eng::Ref<eng::GameObject>>& icons, eng::Ref<eng::Text>& nameText) {
    auto& badge = ui::panel(e, parent, name, p);
    auto& holder = ui::panel(e, badge, "Icons", Place{{0, 0.5f}, {48, 0}, {72, 72}}, kClear);
    for (int i = 0; i < kAvatarIcons; ++i) {
        auto& img = ui::image(e, holder, "Avatar" + std::to_string(i), avatarPicture(i),
                              Place{{0.5f, 0.5f}, {0, 0}, {72, 72}});
        icons.emplace_back(img.gameObject());
    }
    auto& t = ui::text(e, badge, "Name", "", Place{{0, 0.5f}, {190, 0}, {186, 50}}, 28);
    t.align = eng::Text::Align::Left;
    nameText = t;
}

// Both the badges and the avatar panel take their picture names from here, so an index shows the
// same picture in each: 3 gives "avatar3". The index is not range checked.
std::string avatarPicture(int i) { return "avatar" + std::to_string(i); }

}  // namespace content::user
