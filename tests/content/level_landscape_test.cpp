// What a level is drawn with: each mode's landscape around its track, clear of the driving line and
// never solid; the road's pictures; and every model and picture named is a file that is there.
#include "content/level_landscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/physics/collider.h"
#include "engine/settings/settings.h"

namespace {

using content::LevelData;

struct Landscape : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> s = eng::Settings::open(":memory:", e.log());
    const std::filesystem::path assets = content::levelsDir().parent_path();
    void SetUp() override { e.setSettings(s.get()); }
    void TearDown() override { e.setSettings(nullptr); }

    eng::GameObject& build(const LevelData& l) {
        content::BuiltLevel built;
        e.registerScene("T", [&](eng::Engine& en) { built = content::buildLevel(en, l, nullptr); });
        e.loadSceneNow("T");
        return *built.root;
    }
};

TEST_F(Landscape, StandsClearOfTheLineIsNeverSolidAndIsTheSameEachTime) {
    // The mode's own pieces only: a chimney in the desert would be a fault.
    const std::set<std::string> own[content::kLevelModes] = {
        {"mesa_a", "mesa_b", "spire", "rock_desert", "cactus", "dune"},
        {"tower_a", "tower_b", "islet", "buoy", "bridge"},
        {"chimney", "crane", "tank", "warehouse", "lamp"}};
    eng::Log log;
    const auto levels = content::loadLevels(content::levelsDir(), log);
    ASSERT_EQ(levels.size(), 30u);
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        std::vector<eng::Vec3> first;
        for (int again = 0; again < 2; ++again) {
            eng::GameObject* land = build(l).findChild("Landscape");
            ASSERT_NE(land, nullptr);
            std::vector<eng::Vec3> at;
            for (eng::Transform* t : land->transform().children()) {
                eng::GameObject* g = &t->gameObject();
                EXPECT_TRUE(g->getComponentsInChildren<eng::Collider>(true).empty()) << g->name();
                at.push_back(g->transform().position());
                if (g->name() == "Pad") continue;
                auto* r = g->getComponent<eng::MeshRenderer>();
                ASSERT_NE(r, nullptr);
                EXPECT_TRUE(own[l.mode].count(r->model)) << r->model;
                const eng::Vec3 size = g->transform().localScale();
                const float clear = 24 + 0.5f * std::hypot(size.x, size.z) - 0.01f;
                for (const eng::Vec3& q : l.line)
                    ASSERT_GE(std::hypot(q.x - at.back().x, q.z - at.back().z), clear) << r->model;
            }
            EXPECT_GT(at.size(), 20u) << "a level is a place";
            if (again) {
                EXPECT_EQ(at, first);
            } else {
                first = at;
            }
        }
    }
}

// The road reads as a road: edge lines and a dashed centre line on it, arrows up ramps and kickers
// (once across the width), kerbs along both edges of every bend, a chequered finish line; and every
// model and picture a level names is a file in assets/.
TEST_F(Landscape, TheRoadIsPaintedAndEveryNamedFileIsThere) {
    eng::Log log;
    std::map<std::string, int> kerbs, pieces;
    for (const char* file : {"duda_0.json", "impossible_2.json", "deadly_3.json"}) {
        LevelData l;
        ASSERT_TRUE(content::loadLevelFile(content::levelsDir() / file, l, log));
        eng::GameObject& root = build(l);
        int i = 0;
        for (const content::TrackBlock& b : l.blocks) {
            eng::GameObject* piece = root.findChild("Track")->findChild(b.kind + std::to_string(i++));
            ASSERT_NE(piece, nullptr);
            const auto looks = piece->getComponentsInChildren<eng::MeshRenderer>(true);
            ASSERT_FALSE(looks.empty());
            const bool up = b.kind == "ramp" || b.kind == "jump";
            EXPECT_EQ(looks[0]->texture, up ? "arrows" : "") << b.kind;
            if (up) {
                EXPECT_FLOAT_EQ(looks[0]->textureScale, b.size.x);
            }
            int lines = 0;
            for (auto* r : looks) {
                kerbs[b.kind] += r->texture == "kerb";
                const eng::Vec3 at = r->transform().localPosition(), size = r->transform().localScale();
                if (r != looks[0] && r->texture.empty()) {
                    ++lines;
                    EXPECT_LE(std::abs(at.x) + size.x / 2, b.size.x / 2) << "a line on the road";
                    EXPECT_GE(at.y - size.y / 2, b.size.y / 2 - 1e-4f) << "on its top";
                }
            }
            // Edge lines and dashes on straights, a dash on every other slice of a bend.
            if (b.kind == "straight" && b.size.x >= 6) {
                EXPECT_GE(lines, 3);
            }
            ++pieces[b.kind];
        }
        const auto finish = root.findChild("FinishZone")->getComponentsInChildren<eng::MeshRenderer>(true);
        EXPECT_TRUE(
            std::any_of(finish.begin(), finish.end(), [](auto* r) { return r->texture == "chequer"; }));
        for (auto* r : root.getComponentsInChildren<eng::MeshRenderer>(true)) {
            if (!r->model.empty()) {
                EXPECT_TRUE(std::filesystem::exists(assets / "models" / (r->model + ".glb"))) << r->model;
            }
            if (!r->texture.empty()) {
                EXPECT_TRUE(std::filesystem::exists(assets / "textures" / (r->texture + ".png")))
                    << r->texture;
            }
        }
    }
    ASSERT_GT(pieces["curve"], 0);
    EXPECT_EQ(kerbs["curve"], 2 * pieces["curve"]);
    EXPECT_EQ(kerbs["straight"], 0);
}

}  // namespace
