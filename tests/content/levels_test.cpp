// Level files: the shipped levels read cleanly and are laid out as one drivable chain; a file that
// does not fit is refused with its path, field and reason; a built level is inert until shown.
#include "content/levels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/level_json.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"

namespace {

using content::LevelData;
namespace fs = std::filesystem;

struct ShippedLevels : ::testing::Test {
    eng::Log log;
    std::vector<LevelData> levels = content::loadLevels(content::levelsDir(), log);
};

TEST_F(ShippedLevels, EveryModeHasItsTenLevelsAndNoFileIsRefused) {
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    std::set<std::pair<int, int>> have;
    for (const auto& l : levels) have.insert({l.mode, l.index});
    for (int m = 0; m < content::kLevelModes; ++m)
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(have.count({m, i})) << "mode " << m << " level " << i;
}

// Deadly tracks are deadly: each one holds hurdles and spikes.
TEST_F(ShippedLevels, EveryDeadlyLevelHoldsHurdlesAndSpikes) {
    for (const auto& l : levels) {
        if (l.mode != 2) continue;
        SCOPED_TRACE(l.file.filename().string());
        EXPECT_FALSE(l.hurdles.empty());
        EXPECT_FALSE(l.spikes.empty());
    }
}

// The top of each box should meet the next one's, except across a jump's gap.
TEST_F(ShippedLevels, TrackIsOneChainFromStartToFinishAboveTheFailureVolume) {
    for (const auto& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        ASSERT_FALSE(l.blocks.empty());
        auto topEnd = [](const content::TrackBlock& b, float sign) {
            eng::Vec3 up = b.rotation * eng::kUp, fwd = b.rotation * eng::kForward;
            return b.position + up * (b.size.y / 2) + fwd * (sign * (b.size.z / 2 - 0.3f));
        };
        EXPECT_LT(glm::distance(topEnd(l.blocks.front(), -1), l.start.position), 0.5f);
        for (std::size_t i = 1; i < l.blocks.size(); ++i) {
            const auto &a = l.blocks[i - 1], &b = l.blocks[i];
            if (a.kind == "jump") continue;
            // Curve slices reach a little further on purpose; a real break is metres wide.
            EXPECT_LT(glm::distance(topEnd(a, 1), topEnd(b, -1)), 1.0f) << "block " << i;
        }
        float failTop = l.failure.position.y + l.failure.size.y / 2;
        for (const auto& b : l.blocks) EXPECT_GT(b.position.y - b.size.y, failTop);
        // A car leaving the track anywhere, even flying on for a while, comes down into the volume.
        for (const auto& b : l.blocks) {
            eng::Vec3 off = glm::abs(b.position - l.failure.position);
            EXPECT_LT(off.x + b.size.z, l.failure.size.x / 2 - 150) << b.kind;
            EXPECT_LT(off.z + b.size.z, l.failure.size.z / 2 - 150) << b.kind;
        }
        EXPECT_GT(l.line.size(), 10u);
        EXPECT_LT(glm::distance(l.line.front(), l.start.position), 0.01f);
        // The finish sits on the track, ahead of every checkpoint.
        float best = 1e9f;
        for (const auto& p : l.line) best = std::min(best, glm::distance(p, l.finish.position));
        EXPECT_LT(best, 10.0f);
    }
}

struct BrokenFile : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sky_levels_" + std::to_string(::getpid()));
    eng::Log log;
    nlohmann::json good = {
        {"format", 1},
        {"mode", 1},
        {"index", 4},
        {"start", {{"position", {0, 50, 0}}}},
        {"pieces",
         {{{"kind", "straight"}, {"length", 40}}, {{"kind", "curve"}, {"radius", 20}, {"angle", 90}}}},
        {"coins", {{{"at", 10}}}}};
    BrokenFile() { fs::create_directories(dir); }
    ~BrokenFile() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(BrokenFile, IsRefusedWithPathFieldAndReasonAndTheOthersStillLoad) {
    struct Case {
        const char* what;
        nlohmann::json::json_pointer at;
        nlohmann::json value;
        const char* expect;  // field: reason, as logged
    };
    const Case cases[] = {
        {"unknown piece", "/pieces/1/kind"_json_pointer, "loop", "pieces[1].kind: must be straight, ramp"},
        {"negative length", "/pieces/0/length"_json_pointer, -3, "pieces[0].length: must be from 1 to 2000"},
        {"mode out of range", "/mode"_json_pointer, 3, "mode: must be from 0 to 2"},
        {"coin past the end", "/coins/0/at"_json_pointer, 5000, "coins[0].at: must be from 0 to"},
        {"zone with a made-up tag", "/zones"_json_pointer,
         nlohmann::json::array({{{"tag", "boost"}, {"at", 5}}}), "zones[0].tag: \"boost\" is not a zone tag"},
        {"start without position", "/start"_json_pointer, nlohmann::json::object(),
         "start.position: is missing"},
        {"position of two numbers",
         "/start/position"_json_pointer,
         {1, 2},
         "start.position: must be [x, y, z]"},
        {"text for a number", "/pieces/1/radius"_json_pointer, "wide", "pieces[1].radius: must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        nlohmann::json j = good;
        j[c.at] = c.value;
        fs::path bad = write("bad.json", j.dump());
        write("fine.json", good.dump());
        auto mark = log.mark();
        auto levels = content::loadLevels(dir, log);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].file.filename(), "fine.json");
        auto lines = log.since(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(bad.string() + ": " + c.expect), std::string::npos) << lines[0];
    }
}

TEST_F(BrokenFile, NotJsonAndASecondFileForTheSameLevelAreRefused) {
    write("a.json", good.dump());
    write("b.json", good.dump());
    write("c.json", "{\"format\": 1, \"mode\": ");
    auto levels = content::loadLevels(dir, log);
    EXPECT_EQ(levels.size(), 1u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("b.json: index: mode 1 level 4 is already given by a.json"),
              std::string::npos);
    EXPECT_NE(log.lines()[1].find("c.json: is not valid JSON"), std::string::npos);
}

// The play scene's reading, kept between loads: the same levels while the files stand still, the
// refusals logged at every load, and a file that changes, comes or goes read again.
TEST_F(BrokenFile, KeptLevelsAreReadAgainOnlyWhenAFileChanges) {
    write("a.json", good.dump());
    write("c.json", "{\"format\": 1, \"mode\": ");
    auto first = content::keptLevels(dir, log);
    ASSERT_EQ(first->size(), 1u);
    auto mark = log.mark();
    auto again = content::keptLevels(dir, log);
    EXPECT_EQ(again, first);  // not read again
    ASSERT_EQ(log.since(mark).size(), 1u);
    EXPECT_NE(log.since(mark)[0].find("c.json: is not valid JSON"), std::string::npos);

    nlohmann::json other = good;
    other["index"] = 5;
    write("c.json", other.dump());  // mended: a second level
    auto mended = content::keptLevels(dir, log);
    ASSERT_EQ(mended->size(), 2u);
    EXPECT_EQ((*mended)[1].index, 5);
    other["name"] = "Renamed level";
    write("c.json", other.dump());  // changed in place (a longer file)
    EXPECT_EQ((*content::keptLevels(dir, log))[1].name, "Renamed level");
    fs::remove(dir / "a.json");
    auto gone = content::keptLevels(dir, log);
    ASSERT_EQ(gone->size(), 1u);
    EXPECT_EQ((*gone)[0].index, 5);
    EXPECT_EQ(mended->size(), 2u);  // what a scene already holds stays as it was
}

// Files made to take the game's memory or time, or to push a position out of float range: each is
// refused at once with the field and the bound it broke.
TEST_F(BrokenFile, PastEveryBoundIsRefused) {
    using J = nlohmann::json;
    auto pieces = [](int n, const J& piece) { return J(std::vector<J>(static_cast<std::size_t>(n), piece)); };
    struct Case {
        const char* what;
        std::function<void(J&)> spoil;
        const char* expect;
    };
    const Case cases[] = {
        {"spikes a billion metres wide",
         [](J& j) {
             j["spikes"] = {{{"at", 5}, {"size", {1e9, 1, 1}}}};
         },
         "spikes[0].size: must be [x, y, z], each from -100000 to 100000"},
        {"spikes wider than a road needs",
         [](J& j) {
             j["spikes"] = {{{"at", 5}, {"size", {500, 1, 1}}}};
         },
         "spikes[0].size: must be at most 100 m wide"},
        {"a zone the size of a county",
         [](J& j) {
             j["zones"] = {{{"tag", "slow"}, {"at", 5}, {"size", {5000, 1, 1}}}};
         },
         "zones[0].size: must be at most 1000 on every axis"},
        {"5000 hurdles on one spot",
         [](J& j) {
             j["hurdles"] = J(std::vector<J>(5000, J{{"at", 5}}));
         },
         "hurdles: must hold at most 500 entries"},
        {"too many pieces",
         [&](J& j) {
             j["pieces"] = pieces(501, {{"kind", "straight"}, {"length", 1}});
         },
         "pieces: must hold at most 500 entries"},
        {"straights of 2 km",
         [&](J& j) {
             j["pieces"] = pieces(30, {{"kind", "straight"}, {"length", 2000}});
         },
         "pieces[25]: makes the track longer than 50000 m"},
        {"curves of many boxes",
         [&](J& j) {
             j["pieces"] = pieces(60, {{"kind", "curve"}, {"radius", 20}, {"angle", 360}});
         },
         "pieces[55]: makes the track more than 4000 boxes"},
        {"start out of float range",
         [](J& j) {
             j["start"]["position"] = {1e39, 45, 0};
         },
         "start.position: must be [x, y, z], each from -100000 to 100000"},
        {"track running off the map",
         [](J& j) {
             j["start"] = {{"position", {99990, 0, 0}}, {"yaw", 90}};
             j["pieces"] = {{{"kind", "straight"}, {"length", 100}}};
             j.erase("coins");
         },
         "pieces[0]: takes the track further than 100000 m from the origin"},
        {"driving line point far away",
         [](J& j) {
             j["line"] = {{0, 50, 0}, {0, 50, -1e30}};
         },
         "line[1]: must be [x, y, z], each from -100000 to 100000"},
        {"too many coins",
         [](J& j) {
             j["coins"] = J(std::vector<J>(21, J{{"at", 5}, {"count", 100}}));
         },
         "coins[20].count: makes more than 2000 coins in the level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        J j = good;
        c.spoil(j);
        fs::path bad = write("bad.json", j.dump());
        auto mark = log.mark();
        content::LevelData l;
        EXPECT_FALSE(content::loadLevelFile(bad, l, log));
        auto lines = log.since(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(bad.string() + ": " + c.expect), std::string::npos) << lines[0];
    }
}

// A pipe named like a level would block the load for ever; a huge file is refused unread.
TEST_F(BrokenFile, NotARegularFileOrAHugeOneIsSkippedWithALine) {
    write("a.json", good.dump());
    ASSERT_EQ(::mkfifo((dir / "zz.json").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.json");
    write("huge.json", std::string(5u << 20, ' '));
    auto levels = content::loadLevels(dir, log);
    EXPECT_EQ(levels.size(), 1u);
    const std::string all = testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines().size(), 3u) << all;
    for (const char* line : {"folder.json: is not a regular file (level left out)",
                             "zz.json: is not a regular file (level left out)",
                             "huge.json: is larger than 4 MiB (level left out)"})
        EXPECT_NE(all.find(line), std::string::npos) << line;
}

// Deadly level 1 built on its own into a scene, its root still hidden.
struct BuiltLevel : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> s = eng::Settings::open(":memory:", e.log());
    LevelData l;
    content::BuiltLevel built;

    void SetUp() override {
        e.setSettings(s.get());
        eng::Log log;
        ASSERT_TRUE(content::loadLevelFile(content::levelsDir() / "deadly_0.json", l, log));
        e.registerScene("T", [&](eng::Engine& en) { built = content::buildLevel(en, l, nullptr); });
        e.loadSceneNow("T");
    }
    void TearDown() override { e.setSettings(nullptr); }
};

TEST_F(BuiltLevel, StaysOutOfThePhysicsWorldUntilShownAndCarriesTheTags) {
    auto colliders = built.root->getComponentsInChildren<eng::Collider>(true);
    ASSERT_FALSE(colliders.empty());
    for (auto* c : colliders) EXPECT_FALSE(c->inWorld());
    EXPECT_EQ(e.findWithTag("coin"), nullptr);

    built.root->setActive(true);
    for (auto* c : colliders) {
        if (c->gameObject().activeInHierarchy()) {
            EXPECT_TRUE(c->inWorld()) << c->gameObject().path();
        }
    }
    for (const char* tag : {"coin", "hurderl", "Sspikes", "finish", "lose", "grip", "slow"})
        EXPECT_NE(e.findWithTag(tag), nullptr) << tag;
    ASSERT_EQ(built.checkpoints.size(), 2u);
    EXPECT_TRUE(built.checkpoints[0]->activeSelf());
    EXPECT_FALSE(built.checkpoints[1]->activeSelf());
    EXPECT_TRUE(built.failure->getComponent<eng::BoxCollider>()->isTrigger);
}

// A shattered pane's pieces lie on the road as pieces: each a few tenths of a metre, square-cornered.
// Turned under the pane's own (wide, thin) scale they were sheared into slivers as long as the pane
// is wide, which streaked across the whole view after the car broke through.
TEST_F(BuiltLevel, GlassPiecesAreSmallAndUnsheared) {
    ASSERT_FALSE(l.glass.empty());
    int pieces = 0;
    for (const auto& o : e.objects()) {
        if (o->name() != "Shard") continue;
        ++pieces;
        eng::Mat4 m = o->transform().localToWorld();
        eng::Vec3 axes[3] = {eng::Vec3(m[0]), eng::Vec3(m[1]), eng::Vec3(m[2])};
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(glm::length(axes[i]), 1.0f) << "axis " << i;
            for (int j = i + 1; j < 3; ++j)
                EXPECT_NEAR(glm::dot(glm::normalize(axes[i]), glm::normalize(axes[j])), 0, 1e-4f) << i << j;
        }
    }
    EXPECT_EQ(pieces, 9 * static_cast<int>(l.glass.size()));
}

}  // namespace
