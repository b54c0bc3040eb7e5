// Every caption of both scenes, shown or not yet, reads at 4.5:1 (WCAG) or more on what is drawn
// behind it: the plates and buttons it sits on, over whatever the 3D view shows there (every
// level's sky, and white and black for the track and the scenery). A caption over the 3D view
// needs a plate or an outline.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "content/levels.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "engine/ui/widget_colors.h"
#include "engine/ui/widgets.h"
#include "game/play/play_flags.h"
#include "services/hub.h"
#include "tests/game/fake_services.h"

namespace {

constexpr float kWanted = 4.5f;

struct Contrast : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    gametest::FakeAds ads;
    gametest::FakeAnalytics analytics;
    gametest::FakeStore store;
    std::vector<eng::Color> views;  ///< what the 3D view may show behind the UI
    std::vector<std::string> faults;

    Contrast() {
        e.setSettings(settings.get());
        services::hub() = {&ads, &analytics, &store};
        content::registerScenes(e);
        eng::Log log;
        for (const auto& l : content::loadLevels(content::levelsDir(), log)) {
            views.push_back(l.look.zenith);
            views.push_back(l.look.horizon);
        }
        views.push_back({1, 1, 1, 1});
        views.push_back({0, 0, 0, 1});
    }
    ~Contrast() override {
        services::hub() = {};
        e.setSettings(nullptr);
        PlayFlags::isnextClick = PlayFlags::tfunction = PlayFlags::doublecoinbool = false;
    }

    // The layers between the 3D view and what `g` draws, nearest the view first: plates (plain
    // pictures), button faces (and their sheen, over the upper part) and text fields.
    static std::vector<std::vector<eng::Color>> layersUnder(const eng::GameObject& g, bool withSelf) {
        std::vector<const eng::GameObject*> chain;
        for (const eng::GameObject* p = withSelf ? &g : g.parent(); p && !p->getComponent<eng::Canvas>();
             p = p->parent())
            chain.insert(chain.begin(), p);
        std::vector<std::vector<eng::Color>> layers;  // each: the colours that layer may show
        for (const eng::GameObject* p : chain) {
            if (auto* b = p->getComponent<eng::Button>()) {
                eng::Color face = eng::buttonFace(b->style, b->interactable);
                if (face.a <= 0) continue;
                std::vector<eng::Color> shows{face};
                if (face.a > 0.5f) shows.push_back(eng::blendOver({1, 1, 1, eng::kButtonSheen}, face));
                layers.push_back(shows);
            } else if (p->getComponent<eng::InputField>()) {
                layers.push_back({eng::kInputFace});
            } else if (auto* img = p->getComponent<eng::Image>();
                       img && img->icon.empty() && img->fill == eng::Image::Fill::None && img->color.a > 0) {
                layers.push_back({img->color});
            }
        }
        return layers;
    }

    void check(const eng::GameObject& g, const std::string& what, eng::Color ink,
               const std::vector<std::vector<eng::Color>>& layers) {
        std::vector<eng::Color> behind = views;
        for (const auto& layer : layers) {
            std::vector<eng::Color> next;
            for (const eng::Color& under : behind)
                for (const eng::Color& c : layer) next.push_back(eng::blendOver(c, under));
            behind = next;
        }
        float worst = 21;
        for (const eng::Color& bg : behind)
            worst = std::min(worst, eng::contrastRatio(eng::blendOver(ink, bg), bg));
        if (worst < kWanted) {
            char ratio[16];
            std::snprintf(ratio, sizeof ratio, "%.2f", static_cast<double>(worst));
            faults.push_back(g.path() + " " + what + ": " + ratio + ":1");
        }
    }

    void checkScene(const char* scene) {
        e.loadSceneNow(scene);
        int captions = 0;
        for (const auto& o : e.objects()) {
            const eng::GameObject& g = *o;
            bool onCanvas = false;
            for (const eng::GameObject* p = g.parent(); p && !onCanvas; p = p->parent())
                onCanvas = p->getComponent<eng::Canvas>() != nullptr;
            if (!onCanvas) continue;
            if (auto* t = g.getComponent<eng::Text>()) {
                ++captions;
                if (t->outline.a >= 0.99f)
                    check(g, "\"" + t->text + "\" on its outline", t->color, {{t->outline}});
                else
                    check(g, "\"" + t->text + "\"", t->color, layersUnder(g, false));
            }
            if (auto* f = g.getComponent<eng::InputField>(); f && !f->placeholder.empty())
                check(g, "hint \"" + f->placeholder + "\"", eng::kPlaceholderInk, {{eng::kInputFace}});
            auto* b = g.getComponent<eng::Button>();
            if (!b || b->label.empty()) continue;
            bool textChild = false;
            for (eng::Transform* c : g.transform().children())
                textChild |= c->gameObject().getComponent<eng::Text>() != nullptr;
            if (textChild) continue;
            ++captions;
            // Both looks: buttons are locked and opened while the game runs.
            const bool was = b->interactable;
            for (bool on : {true, false}) {
                const_cast<eng::Button*>(b)->interactable = on;
                check(g, "\"" + b->label + "\"" + (on ? "" : " locked"), eng::buttonInk(b->style, on),
                      layersUnder(g, true));
            }
            const_cast<eng::Button*>(b)->interactable = was;
        }
        EXPECT_GT(captions, 20) << scene << ": the walk found the captions";
    }

    std::string report() const {
        std::ostringstream o;
        for (const auto& f : faults) o << "\n  " << f;
        return o.str();
    }
};

TEST_F(Contrast, EveryCaptionOfTheMenuReadsOnItsBackground) {
    checkScene(content::kMenuScene);
    EXPECT_TRUE(faults.empty()) << faults.size() << " captions under " << kWanted << ":1" << report();
}

TEST_F(Contrast, EveryCaptionOfThePlaySceneReadsOnItsBackground) {
    checkScene(content::kPlayScene);
    EXPECT_TRUE(faults.empty()) << faults.size() << " captions under " << kWanted << ":1" << report();
}

// The measure itself, against WCAG's own figures.
TEST_F(Contrast, TheRatioIsWcags) {
    EXPECT_NEAR(eng::contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(eng::contrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0f, 1e-4f);
    // #767676 on white is the lightest grey that passes 4.5:1.
    const float g = 0x76 / 255.0f;
    EXPECT_NEAR(eng::contrastRatio({g, g, g, 1}, {1, 1, 1, 1}), 4.54f, 0.01f);
    EXPECT_NEAR(eng::relativeLuminance({1, 0, 0, 1}), 0.2126f, 1e-4f);
    // Half-transparent black over white is a mid grey.
    eng::Color mid = eng::blendOver({0, 0, 0, 0.5f}, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
}

}  // namespace
