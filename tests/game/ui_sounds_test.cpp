// The cues of the menus and the garage, the end-of-run jingles and the locked-level notice, read
// from the audio calls a headless run records.
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/garage/car_prices.h"
#include "game/menu/locked_notice.h"
#include "menu_fixture.h"
#include "play_fixture.h"

namespace {

/// The clips started since the last clear, in order, but the hum of a garage car coming into view.
std::vector<std::string> played(eng::Engine& e) {
    std::vector<std::string> out;
    for (const auto& c : e.audio().calls())
        if (c.kind == eng::AudioCall::Kind::Play && c.clip != "engine") out.push_back(c.clip);
    e.audio().clearCalls();
    return out;
}
using Clips = std::vector<std::string>;

struct Garage : playtest::Play {};

// A press clicks; a press with its own cue is heard as that cue alone.
TEST_F(Garage, BrowsingClicksBuyingSoundsAPurchaseAndARefusalSoundsLocked) {
    s().setInt(keys::cashin, 3500);
    open();
    played(e);
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Next"));
    frames(2);
    EXPECT_EQ(played(e), Clips{"click"});
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Next"));  // model 2, 4500
    frames(2);
    played(e);
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Buy"));
    EXPECT_EQ(played(e), Clips{"locked"});
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Previous"));
    frames(2);
    played(e);
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Buy"));  // model 1, 3000
    EXPECT_EQ(played(e), (Clips{"purchase", "coin"}));
    EXPECT_EQ(s().getInt(garage::carKey(1)), 1);
}

// The fail jingle comes while the failure has muted the world, so it must not follow the listener.
TEST_F(Garage, TheEndOfRunJinglesPlayWhenTheirPanelsShowAndIgnoreTheMutedListener) {
    open();
    struct Row {
        const char* panel;
        const char* clip;
    };
    for (Row r : {Row{"PlayCanvas/FailPanel", "fail"}, Row{"PlayCanvas/CompletePanel", "finish"}}) {
        SCOPED_TRACE(r.panel);
        e.audio().setListenerVolume(0);
        played(e);
        obj(r.panel).setActive(true);
        EXPECT_EQ(played(e), Clips{r.clip});
        auto* src = obj(r.panel).getComponent<eng::AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_TRUE(src->ignoreListenerVolume);
        obj(r.panel).setActive(false);
    }
}

using menutest::Menu;

TEST_F(Menu, MenuButtonsClickAndLockedOnesSayWhyWithARefusal) {
    s().setInt(keys::compare, 2);  // levels 1-3 open; Impossible needs 5
    open();
    e->audio().clearCalls();
    ASSERT_TRUE(click("Canvas/MainPanel/Play"));
    EXPECT_EQ(played(*e), Clips{"click"});
    ASSERT_TRUE(click("Canvas/modeSelection/DudaDera"));
    played(*e);

    auto& notice = *e->findComponent<LockedNotice>();
    EXPECT_FALSE(notice.panel->activeSelf());
    EXPECT_FALSE(click("Canvas/Ramptrack/Levels/Level5"));
    EXPECT_EQ(played(*e), Clips{"locked"});
    EXPECT_TRUE(notice.panel->activeSelf());
    EXPECT_EQ(notice.text->text, "Finish level 4 to open");
    EXPECT_EQ(s().getInt(keys::level_number), 0);  // nothing chosen
    e->advance(notice.seconds + 0.1);
    EXPECT_FALSE(notice.panel->activeSelf());

    ASSERT_TRUE(click("Canvas/Ramptrack/Back"));
    played(*e);
    EXPECT_FALSE(click("Canvas/modeSelection/Impossible"));
    EXPECT_EQ(played(*e), Clips{"locked"});
    EXPECT_EQ(notice.text->text, "Finish 5 Duda Dera levels to open IMPOSSIBLE");
    EXPECT_FALSE(hci().Impossibletrack->activeSelf());

    // A hidden locked button says nothing.
    hci().modeSelection->setActive(false);
    notice.hide();
    EXPECT_FALSE(click("Canvas/modeSelection/Deadly"));
    EXPECT_FALSE(notice.panel->activeSelf());
}

// A locked mode card's stripe is the share of the levels that open it, never a full bar.
TEST_F(Menu, LockedModeStripesShowTheLevelsFinishedTowardsThem) {
    struct Row {
        int compare, compare2;
        float impossible, deadly;
    };
    for (Row r : {Row{0, 0, 0, 0}, Row{3, -1, 0.6f, 0}, Row{7, 4, 1, 0.8f}, Row{INT32_MIN, 9, 0, 1}}) {
        SCOPED_TRACE(r.compare);
        s().setInt(keys::compare, r.compare);
        s().setInt(keys::compare2, r.compare2);
        open();
        auto fill = [&](const char* card) {
            return obj(std::string("Canvas/modeSelection/") + card + "/Stripe/Done")
                .getComponent<eng::Image>()
                ->fillAmount();
        };
        EXPECT_FLOAT_EQ(fill("Impossible"), r.impossible);
        EXPECT_FLOAT_EQ(fill("Deadly"), r.deadly);
    }
}

}  // namespace
