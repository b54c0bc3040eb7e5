// Level files: the shipped levels read cleanly and are laid out as one drivable chain; a file that
// does not fit is refused with its path, field and reason; a built level is inert until shown.
#include "content/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

TEST(BuiltLevel, StaysOutOfThePhysicsWorldUntilShownAndCarriesTheTags) {
    eng::Engine e;
    auto s = eng::Settings::open(":memory:", e.log());
    e.setSettings(s.get());
    eng::Log log;
    LevelData l;
    ASSERT_TRUE(content::loadLevelFile(content::levelsDir() / "deadly_0.json", l, log));
    content::BuiltLevel built;
    e.registerScene("T", [&](eng::Engine& en) { built = content::buildLevel(en, l, nullptr); });
    e.loadSceneNow("T");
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
    e.setSettings(nullptr);
}

}  // namespace
