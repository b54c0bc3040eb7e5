// Every screen of the game at four screen sizes (800x480, 1280x720, 1920x1080 and a 20:9 phone's
// 2400x1080), drawn in a real window: what can be pressed never overlaps, nothing leaves the screen,
// every caption fits inside its widget, and the frame-rate overlay and the banner keep clear of the
// driving controls; every caption is larger with large text on and still fits. Then the same on
// phones, in CSS px at device pixel ratios 1 to 3, held sideways and upright: every target at
// least 48 CSS px on its short side and every caption at least 12 CSS px. Panels added to the
// canvases later are swept in on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "app/lib/window_ads.h"
#include "content/play_run_clock.h"
#include "content/scenes.h"
#include "engine/platform/front_end.h"
#include "engine/render/ui_painter.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/menu/zire_hci.h"
#include "game/play/zire_play_ui.h"
#include "game_window.h"
#include "kits/vehicle/car_controls.h"
#include "kits/vehicle/vehicle_controller.h"

namespace {

using eng::ScreenRect;

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{800, 480}, {1280, 720}, {1920, 1080}, {2400, 1080}};
// Phones' viewports in CSS px, sideways and upright, and their device pixel ratios.
constexpr Size kPhones[] = {{800, 360}, {915, 412}, {1280, 800}, {360, 800}, {412, 915}};
constexpr float kRatios[] = {1, 2, 3};
// As long as the name field takes: the profile badge cuts it on the smallest screens.
constexpr const char* kLongName = "Alexandrina Wolfgang";

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    float x = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float y = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return x > 0.5f && y > 0.5f;
}
bool inside(const ScreenRect& in, const ScreenRect& out, float slack = 0.75f) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}
std::string str(const ScreenRect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
    return o.str();
}
bool drawsSomething(const eng::GameObject& g) {
    return g.getComponent<eng::Button>() || g.getComponent<eng::Slider>() ||
           g.getComponent<eng::InputField>() || g.getComponent<eng::Text>() || g.getComponent<eng::Image>();
}
// A bar that only shows a value is not pressed.
bool interactive(const eng::GameObject& g) {
    auto* slider = g.getComponent<eng::Slider>();
    return g.getComponent<eng::Button>() || (slider && slider->interactable) ||
           g.getComponent<eng::InputField>();
}
bool ancestor(const eng::GameObject* a, const eng::GameObject* b) {
    for (const eng::GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

struct Layout : ::testing::Test {
    skytest::GameWindow game{"sky_layout"};
    int checked = 0;
    int cuts = 0;  ///< captions cut short with "..."

    // Without a display the whole test is skipped here: a skip inside the body's own helper would
    // only leave the helper, and the body would go on without a window.
    void SetUp() override {
        app::Options o;
        o.fps = true;  // the overlay is on the driving screen, so it is checked against the controls
        std::string error;
        if (!game.open(o, &error)) GTEST_SKIP() << "no window: " << error;
    }
    void open(const std::string& scene, const std::function<void(eng::Settings&)>& settings) {
        settings(*game.ctx->settings);
        e().loadSceneNow(scene);
        frames(2);
    }
    eng::Engine& e() { return game.ctx->engine; }
    eng::platform::FrontEnd& window() { return *game.front; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.front->frame(1.0 / 30);
    }

    // The screen as it stands, at every size, then on every phone.
    void check(const std::string& screen) {
        for (Size sz : kSizes) {
            resize(sz);
            checkAt(screen + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h),
                    static_cast<float>(sz.w), static_cast<float>(sz.h));
        }
        // The window takes the phone's shape in CSS px (what the game shows depends on the shape);
        // the layout is then measured at each ratio's pixels.
        for (Size sz : kPhones) {
            resize(sz);
            for (float ratio : kRatios) {
                eng::Canvas::setPixelsPerCss(ratio);
                checkAt(screen + " on a " + std::to_string(sz.w) + "x" + std::to_string(sz.h) +
                            " CSS px phone at " + std::to_string(static_cast<int>(ratio)) + "x",
                        static_cast<float>(sz.w) * ratio, static_cast<float>(sz.h) * ratio);
            }
            eng::Canvas::setPixelsPerCss(1);
        }
        resize({1280, 720});
    }
    void resize(Size sz) {
        window().window().setSize(sz.w, sz.h);
        frames(1);
        ASSERT_EQ(window().window().width(), sz.w) << "the window could not take the size";
        ASSERT_EQ(window().window().height(), sz.h) << "the window could not take the size";
    }
    void TearDown() override { eng::Canvas::setPixelsPerCss(1); }

    void checkAt(const std::string& where, float w, float h) {
        ++checked;
        const ScreenRect screen{0, 0, w, h};
        const float scale = eng::Canvas::scaleFor(w, h), css = eng::Canvas::pixelsPerCss();
        auto items = eng::UiPointers::layout(e(), w, h);
        std::vector<const eng::UiPointers::Item*> pressable;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const auto& it = items[k];
            const eng::GameObject& g = *it.object;
            if (!drawsSomething(g) || covered(items, k, screen)) continue;
            // A drawer parked off the edge is not on the screen at all; anything else is wholly on it.
            bool parked = !overlap(it.rect, screen);
            EXPECT_TRUE(parked || inside(it.rect, screen))
                << where << ": " << g.path() << " " << str(it.rect) << " leaves the screen";
            if (parked) continue;
            // Each caption at both text sizes (the rects do not change with it): inside its widget,
            // and larger with large text on by the whole factor, never shrunk back.
            if (auto c = captions(g, it.rect, scale)) {
                const std::string name = "\"" + c->text + "\" of " + g.path();
                EXPECT_TRUE(inside(c->normal.bounds, c->box))
                    << where << ": " << name << " leaves its widget";
                EXPECT_TRUE(inside(c->large.bounds, c->box))
                    << where << ": " << name << " with large text leaves its widget";
                EXPECT_GE(c->large.size, c->normal.size * (eng::Canvas::kLargeTextScale - 0.01f))
                    << where << ": " << name << " is not larger with large text";
                // Fitted, but not past reading: half the asked size, or for a short label on a big
                // button (asked for by its height) 22 reference px.
                float least = g.getComponent<eng::Text>() ? c->want * eng::render::kTextLeastShare
                                                          : std::min(c->want * 0.5f, 22 * scale);
                EXPECT_GE(c->normal.size, least) << where << ": " << name << " must shrink too far";
                EXPECT_GE(c->normal.size / css, eng::Canvas::kCaptionCss - 0.05f)
                    << where << ": " << name << " is drawn at " << c->normal.size / css << " CSS px";
                // Too long even at that size (a long name): its start, then "...".
                for (const auto* place : {&c->normal, &c->large}) {
                    if (place->cut.empty()) continue;
                    ++cuts;
                    const std::string kept = place->cut.substr(0, place->cut.size() - 3);
                    EXPECT_TRUE(place->cut.size() > 3 && place->cut.ends_with("...") &&
                                c->text.starts_with(kept) && kept.size() < c->text.size())
                        << where << ": " << name << " cut to \"" << place->cut << "\"";
                }
            }
            if (auto* b = g.getComponent<eng::Button>()) {
                auto parts = eng::render::buttonParts(*b, it.rect, scale, it.textScale);
                if (parts.lock.w > 0) {
                    EXPECT_TRUE(inside(parts.lock, it.rect)) << where << ": padlock of " << g.path();
                    if (parts.label.w > 0) {
                        auto place = eng::render::placeText(b->label, parts.label, parts.labelSize, 1,
                                                            eng::render::roomToGrow(it.textScale));
                        EXPECT_FALSE(overlap(place.bounds, parts.lock))
                            << where << ": caption of " << g.path() << " runs into its padlock";
                    }
                }
            }
            // What a press at its centre reaches: a widget under a panel is not pressable.
            eng::Vec2 c{it.rect.x + it.rect.w / 2, it.rect.y + it.rect.h / 2};
            if (interactive(g) && eng::UiPointers::hit(items, {c.x, c.y}) == widgetOf(g)) {
                pressable.push_back(&it);
                EXPECT_GE(std::min(it.rect.w, it.rect.h) / css, eng::Canvas::kTargetCss - 0.05f)
                    << where << ": " << g.path() << " " << str(it.rect) << " is under a finger's size";
            }
        }
        for (std::size_t i = 0; i < pressable.size(); ++i)
            for (std::size_t j = i + 1; j < pressable.size(); ++j) {
                const auto *a = pressable[i], *b = pressable[j];
                if (ancestor(a->object, b->object) || ancestor(b->object, a->object)) continue;
                EXPECT_FALSE(overlap(a->rect, b->rect))
                    << where << ": " << a->object->path() << " " << str(a->rect) << " overlaps "
                    << b->object->path() << " " << str(b->rect);
            }
        auto* play = ZirePlayUI::inst.get();
        if (play && play->carControlsPanel && play->carControlsPanel->activeInHierarchy()) {
            // Nothing of the overlay or a banner covers a driving control.
            ScreenRect fps = fpsOverlay(w, h);
            ScreenRect banner = app::bannerRect(w, h);
            for (const auto* it : pressable) {
                EXPECT_FALSE(overlap(fps, it->rect))
                    << where << ": the frame-rate overlay " << str(fps) << " covers " << it->object->path();
                EXPECT_FALSE(overlap(banner, it->rect))
                    << where << ": a banner " << str(banner) << " would cover " << it->object->path();
            }
        }
    }

    // Where the painter puts a widget's caption (its text, or its button's label) at each text size.
    struct Caption {
        std::string text;
        ScreenRect box;
        float want;  ///< px at the normal size before fitting
        eng::render::TextPlace normal, large;
    };
    static std::optional<Caption> captions(const eng::GameObject& g, const ScreenRect& r, float s) {
        const float big = eng::Canvas::kLargeTextScale;
        using eng::render::placeText, eng::render::roomToGrow;
        if (auto* t = g.getComponent<eng::Text>(); t && !t->text.empty()) {
            int align = t->align == eng::Text::Align::Left ? 0 : t->align == eng::Text::Align::Center ? 1 : 2;
            float want = eng::Canvas::captionPx(t->fontSize, s);
            return Caption{t->text, r, want,
                           placeText(t->text, r, want, align, roomToGrow(1), eng::render::textFloor(want, 1)),
                           placeText(t->text, r, want * big, align, roomToGrow(big),
                                     eng::render::textFloor(want * big, big))};
        }
        auto* b = g.getComponent<eng::Button>();
        if (!b) return std::nullopt;
        auto one = eng::render::buttonParts(*b, r, s, 1), two = eng::render::buttonParts(*b, r, s, big);
        if (one.label.w <= 0) return std::nullopt;
        return Caption{
            b->label, r, one.labelSize,
            placeText(b->label, one.label, one.labelSize, 1, roomToGrow(1), eng::render::captionFloor(1)),
            placeText(b->label, two.label, two.labelSize, 1, roomToGrow(big),
                      eng::render::captionFloor(big))};
    }

    // Hidden behind something solid drawn after it (a panel over the whole screen) that is not
    // part of it: not on the screen for the player.
    static bool covered(const std::vector<eng::UiPointers::Item>& items, std::size_t k,
                        const ScreenRect& screen) {
        // The middle of what of it is on the screen.
        const ScreenRect& r = items[k].rect;
        const eng::Vec2 c{std::clamp(r.x + r.w / 2, 0.0f, screen.w - 1),
                          std::clamp(r.y + r.h / 2, 0.0f, screen.h - 1)};
        for (std::size_t i = k + 1; i < items.size(); ++i) {
            const eng::GameObject* g = items[i].object;
            auto* img = g->getComponent<eng::Image>();
            if (img && img->color.a > 0.5f && items[i].rect.contains(c) && !ancestor(items[k].object, g) &&
                !ancestor(g, items[k].object))
                return true;
        }
        return false;
    }

    static eng::Component* widgetOf(const eng::GameObject& g) {
        if (auto* b = g.getComponent<eng::Button>()) return b;
        if (auto* s = g.getComponent<eng::Slider>()) return s;
        return g.getComponent<eng::InputField>();
    }
    // Where the --fps text lands: the top left, at the size the overlay asks for.
    static ScreenRect fpsOverlay(float w, float h) {
        int H = static_cast<int>(h);
        float size = static_cast<float>(H * 2 / 20);
        return eng::render::placeText("99.9 ms (999 fps)", {0, 0, w, size * 1.2f}, size, 0).bounds;
    }

    // Each direct child of each canvas that the screens above never showed, shown on its own
    // over whatever `base` leaves up: panels other screens add later are checked too.
    void sweep(const std::string& scene, std::set<std::string>& seen, const std::function<void()>& base) {
        std::vector<eng::GameObject*> panels;
        for (eng::Component* c : e().components())
            if (auto* cv = dynamic_cast<eng::Canvas*>(c))
                for (eng::Transform* t : cv->transform().children())
                    if (!seen.count(t->gameObject().path())) panels.push_back(&t->gameObject());
        for (eng::GameObject* p : panels) {
            base();
            frames(1);
            p->setActive(true);
            frames(1);
            check(scene + ", " + p->path() + " on its own");
            p->setActive(false);
        }
    }
    void saw(std::set<std::string>& seen) {
        for (eng::Component* c : e().components())
            if (auto* cv = dynamic_cast<eng::Canvas*>(c))
                for (eng::Transform* t : cv->transform().children())
                    if (t->gameObject().activeSelf()) seen.insert(t->gameObject().path());
    }
};

TEST_F(Layout, MenuScreensAtEveryScreenSize) {
    open(content::kMenuScene, [](eng::Settings&) {});
    std::set<std::string> seen;
    check("first start (name and avatar)");
    saw(seen);
    e().find("Canvas/AvatarPanel/Refused")->setActive(true);  // letters the font lacks were typed
    frames(1);
    check("first start, letters left out");
    open(content::kMenuScene, [](eng::Settings& s) {
        s.setInt(keys::First, 1);
        s.setString(keys::username, kLongName);
        s.setInt(keys::compare, 5);
    });
    ZireHCI& hci = *ZireHCI::inst;
    check("main menu");
    EXPECT_GT(cuts, 0) << "the 20-character name was never cut short";
    saw(seen);
    hci.OnPlay();
    frames(1);
    check("mode selection");
    saw(seen);
    hci.Rampstracks();
    frames(1);
    check("Duda Dera levels");
    saw(seen);
    hci.LevelBackbtn();
    hci.Impossibletracks();
    frames(1);
    check("Impossible levels");
    saw(seen);
    hci.LevelBackbtn();
    hci.modebackbtn();
    hci.OnQuit();
    frames(1);
    check("quit question");
    saw(seen);
    hci.OnQuitNo();
    hci.LevelSelection(0);
    frames(1);
    check("loading");
    saw(seen);
    open(content::kMenuScene, [](eng::Settings& s) {
        s.setInt(keys::First, 1);
        s.setInt(keys::largetext, 1);
        s.setString(keys::username, kLongName);
    });
    check("main menu, large text");
    ZireHCI::inst->OnPlay();
    frames(1);
    check("mode selection, large text");
    open(content::kMenuScene, [](eng::Settings& s) { s.setInt(keys::First, 1); });
    sweep("menu", seen, [] {});
    EXPECT_GE(checked, 8 * 4);
}

TEST_F(Layout, PlayScreensAtEveryScreenSize) {
    open(content::kPlayScene, [](eng::Settings& s) { s.setInt(keys::cashin, 120); });
    ZirePlayUI& u = *ZirePlayUI::inst;
    std::set<std::string> seen;
    check("garage");
    saw(seen);
    u.NextModleBtn();
    u.buyCars();  // not enough cash: the refusal shows
    frames(1);
    check("garage, a locked car");
    u.PreviousModleBtn();
    u.ModleSelctionBtn();
    frames(2);
    check("driving, arrows");
    saw(seen);
    u.toglee();
    frames(40);  // the drawer slides in on real time
    check("driving, settings drawer open");
    auto* kit = u.carCanvas->getComponent<kits::CarControls>();
    ASSERT_TRUE(kit);
    kit->typeButtons.at(1)->click();  // the steering wheel
    frames(40);
    check("driving, steering wheel");
    u.OnPause();
    frames(1);
    check("paused");
    saw(seen);
    u.OnResume();
    u.toglee();
    e().find("PlayCanvas/CarCanvas/CarControlsPanel/SettingsDrawer/LargeText")
        ->getComponent<eng::Button>()
        ->click();  // closes the drawer, as every option does
    frames(40);
    check("driving, large text");
    u.toglee();
    frames(40);
    check("driving, large text, drawer open");
    // Panels that replace the driving screen (finish, failure, ...) each on their own.
    sweep("play", seen, [&u] {
        u.carControlsPanel->setActive(false);
        u.CarSelectionPanel->setActive(false);
    });
    EXPECT_GE(checked, 7 * 4);
}

}  // namespace

namespace {

// A window shrunk to one pixel or grown past any screen in the middle of a run: no crash, nothing
// paused, and the run goes on when it is back to a usual size.
TEST_F(Layout, ARunPlaysOnThroughAWindowOfOnePixelOrTenThousand) {
    // The second level: no helicopter sets the car down first.
    open(content::kPlayScene, [](eng::Settings& s) {
        s.setInt(keys::compare, 1);
        s.setInt(keys::level_number, 1);
    });
    ZirePlayUI& u = *ZirePlayUI::inst;
    u.ModleSelctionBtn();
    e().input().overrideAxis("Vertical", 1.0f);
    frames(20);
    auto* clock = e().findComponent<content::RunClock>();
    ASSERT_TRUE(clock);
    for (Size sz : {Size{1, 1}, Size{10000, 10000}, Size{1, 1}}) {
        SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
        const float before = clock->seconds;
        window().window().setSize(sz.w, sz.h);
        frames(3);
        EXPECT_GT(clock->seconds, before);
        EXPECT_FALSE(u.PausePanel->activeSelf());
        EXPECT_EQ(e().timeScale(), 1.0f);
    }
    window().window().setSize(1280, 720);
    frames(20);
    EXPECT_TRUE(u.carControlsPanel->activeInHierarchy());
    auto* car = u.currentCar().getComponent<kits::VehicleController>();
    ASSERT_TRUE(car);
    EXPECT_GT(std::fabs(car->speed), 5.0f) << "the car still drives";
    e().input().overrideAxis("Vertical", std::nullopt);
}

}  // namespace
