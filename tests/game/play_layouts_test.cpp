// The per-mode layouts on a small scene with sixteen track objects per mode.
#include <gtest/gtest.h>

#include <optional>

#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

namespace {

// Runs the layout methods of ZirePlayUI on a hand-built scene, with no frame ticked, so each
// method acts only when a test calls it. lay() stores mode and level, reloads "T" for untouched
// objects and calls the mode's layout method; the test then reads which track is active and where
// the base, water, bikes and helicopter ended up. Every reload rebuilds the scene and repoints ui,
// heliParent and heli, so references taken before a lay() must not be used after it.
struct Layouts : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    ZirePlayUI* ui = nullptr;
    eng::GameObject *heliParent = nullptr, *heli = nullptr;

    Layouts() {
        e.setSettings(settings.get());
        e.registerScene("T", [this](eng::Engine& en) {
            auto& c = en.create("Controller");
            ui = &c.addComponent<ZirePlayUI>();
            ui->carCanvas = en.create("CarCanvas");
            for (auto* list : {&ui->levels, &ui->levels2, &ui->levels3})
                for (int i = 0; i < 16; ++i) {
                    auto& t = en.create("Track" + std::to_string(i));
                    t.setActive(false);
                    list->push_back(t);
                }
            auto& base = en.create("bbase");
            // An off-origin start separates a base that was left alone from one moved to (0,
            // height, 0): level 1 must give (0, 8, 0), level 10 must keep (3, 7, 4).
            base.transform().setPosition({3, 7, 4});
            ui->bbase = base;
            ui->wateredd = en.create("Water");
            ui->bikes = en.create("Bikes");
            auto& pos = en.create("BikePos");
            pos.transform().setPosition({10, 20, 30});
            pos.transform().setEulerAngles({0, 45, 0});
            ui->bikepos = pos;
            heliParent = &en.create("Carrier");
            heli = &en.create("Heli", heliParent);
            ui->helicopterani = *heli;
        });
    }
    // Members are destroyed in reverse order, settings before e, so the engine has to let go of
    // the store first.
    ~Layouts() override { e.setSettings(nullptr); }
    // A mode outside 0 to 2 reloads the scene but calls no layout method; the bikes test relies on
    // this with mode 5.
    void lay(int mode, int n) {
        settings->setInt(keys::mode, mode);
        settings->setInt(keys::level_number, n);
        e.loadSceneNow("T");
        if (mode == 0) ui->MegaRampsLvls();
        if (mode == 1) ui->ImposibleTrackslvls();
        if (mode == 2) ui->deadlytrackslvl();
    }
    // Gives the last active index, so several active tracks would not be noticed. Entries are
    // dereferenced unchecked, which suits lists filled with sixteen real objects.
    static int shown(const ZirePlayUI::ObjList& list) {
        int at = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) at = static_cast<int>(i);
        return at;
    }
};

TEST_F(Layouts, DudaDeraActivatesTheLevelAndSetsTheBaseHeight) {
    struct Row {
        int n;
        std::optional<float> height;  // none: the base stays where the scene put it
    } rows[] = {{0, 26},  {1, 8},   {2, 35}, {3, 0},   {4, -15}, {5, 0},  {6, 0},
                {7, -20}, {8, 100}, {9, 0},  {10, {}}, {12, {}}, {15, {}}};
    for (auto r : rows) {
        SCOPED_TRACE(r.n);
        lay(0, r.n);
        EXPECT_EQ(shown(ui->levels), r.n);
        eng::Vec3 want = r.height ? eng::Vec3(0, *r.height, 0) : eng::Vec3(3, 7, 4);
        EXPECT_EQ(ui->bbase->transform().position(), want);
    }
}

TEST_F(Layouts, NumbersWithoutAnEntryLayOutNothing) {
    for (int n : {16, 30, -1}) {
        SCOPED_TRACE(n);
        for (int mode : {0, 1, 2}) {
            lay(mode, n);
            for (const auto* l : {&ui->levels, &ui->levels2, &ui->levels3}) EXPECT_EQ(shown(*l), -1);
            EXPECT_EQ(ui->bbase->transform().position(), eng::Vec3(3, 7, 4));
        }
    }
    // A list shorter than the level number: nothing either.
    settings->setInt(keys::level_number, 3);
    e.loadSceneNow("T");
    // Three entries leave 0 to 2 as valid indices, so stored level 3 is the first one past the
    // end.
    ui->levels.resize(3);
    ui->MegaRampsLvls();
    EXPECT_EQ(shown(ui->levels), -1);
}

TEST_F(Layouts, ImpossibleHidesTheWaterOnlyOnTheSixthLevel) {
    // Levels count from 0, so the sixth is 5; 4 and 6 check its neighbours on both sides.
    for (int n : {4, 5, 6}) {
        SCOPED_TRACE(n);
        lay(1, n);
        EXPECT_EQ(shown(ui->levels2), n);
        EXPECT_EQ(ui->wateredd->activeSelf(), n != 5);
        EXPECT_EQ(ui->bbase->transform().position(), eng::Vec3(3, 7, 4));
    }
    lay(2, 5);
    EXPECT_EQ(shown(ui->levels3), 5);
    EXPECT_TRUE(ui->wateredd->activeSelf());
}

TEST_F(Layouts, BikesArePlacedAndTheHelicopterReleasedOnlyInModeZero) {
    for (int mode : {1, 2, 5}) {
        lay(mode, 0);
        ui->bikeposset();
        EXPECT_EQ(ui->bikes->transform().position(), eng::Vec3(0, 0, 0));
        EXPECT_EQ(heli->parent(), heliParent);
    }
    lay(0, 0);
    // Moving the carrier before the release gives the helicopter a world position that differs
    // from its local one; a release that kept the local pose would leave it at the origin.
    heliParent->transform().setPosition({1, 2, 3});
    ui->bikeposset();
    EXPECT_LT(glm::distance(ui->bikes->transform().position(), eng::Vec3(10, 20, 30)), 1e-4f);
    EXPECT_NEAR(ui->bikes->transform().eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(heli->parent(), nullptr);
    EXPECT_EQ(heli->transform().position(), eng::Vec3(1, 2, 3));  // world pose kept
    // Moving the old parent again shows that the link is really cut, not just that the pose was
    // copied once.
    heliParent->transform().setPosition({9, 9, 9});
    EXPECT_EQ(heli->transform().position(), eng::Vec3(1, 2, 3));
}

}  // namespace
