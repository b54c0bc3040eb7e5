// The track's places in level files: the documented example reads and places every zone tag; every
// shipped level places what the track offers; a drop-off named without one of its triggers is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_json.h"
#include "content/levels.h"

namespace {

using content::LevelData;

const std::set<std::string> kAllZoneTags = {"abstunt",     "abstunt1",    "abstunt2",  "abstunt3", "abstunt4",
                                            "abstunt_end", "start_stunt", "End_stunt", "lose",     "grip",
                                            "finish2",     "slow",        "slow2",     "fast"};

std::set<std::string> tags(const LevelData& l) {
    std::set<std::string> out;
    for (const auto& z : l.zones) out.insert(z.tag);
    return out;
}

TEST(LevelTrack, DocumentedExampleReadsAndPlacesEveryZoneTag) {
    std::ifstream in(std::string(SKY_SOURCE_DIR) + "/docs/levels.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    auto at = doc.find("## An example with everything");
    ASSERT_NE(at, std::string::npos);
    auto from = doc.find("```json\n", at) + 8, to = doc.find("```", from);
    LevelData l = content::parseLevel(nlohmann::json::parse(doc.substr(from, to - from)));
    EXPECT_EQ(tags(l), kAllZoneTags);
    EXPECT_EQ(l.glass.size(), 2u);
    EXPECT_EQ(l.nitro.at(0).max, 80);
    EXPECT_GE(l.checkpoints.size(), 2u);
}

TEST(LevelTrack, ShippedLevelsPlaceWhatTheTrackOffers) {
    eng::Log log;
    for (const LevelData& l : content::loadLevels(content::levelsDir(), log)) {
        SCOPED_TRACE(l.file.filename().string());
        std::set<std::string> t = tags(l);
        bool stunt = false;
        for (const char* s : {"abstunt", "abstunt1", "abstunt2", "abstunt3", "abstunt4"})
            stunt |= t.count(s) > 0;
        EXPECT_TRUE(stunt);
        for (const char* need :
             {"abstunt_end", "start_stunt", "End_stunt", "lose", "grip", "slow", "slow2", "fast"})
            EXPECT_TRUE(t.count(need)) << need;
        EXPECT_GE(l.checkpoints.size(), 2u);
        EXPECT_FALSE(l.nitro.empty());
        EXPECT_FALSE(l.glass.empty());
        EXPECT_FALSE(l.coins.empty());
    }
}

TEST(LevelTrack, DropOffNeedsBothTriggers) {
    auto level = nlohmann::json::parse(R"({"format": 1, "mode": 0, "index": 0,
        "start": {"position": [0, 10, 0]}, "pieces": [{"kind": "platform", "length": 100}],
        "helicopter": {"start": {"at": 8}}})");
    try {
        content::parseLevel(level);
        ADD_FAILURE() << "a drop-off without its \"off\" trigger was taken";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.field, "helicopter.off");
    }
    level["helicopter"]["off"] = {{"at", 40}, {"up", 20}};
    LevelData l = content::parseLevel(level);
    EXPECT_EQ(l.heliStart.tag, "start");
    EXPECT_EQ(l.heliOff.tag, "off");
    EXPECT_NEAR(l.heliOff.position.z, 40, 1e-3f);
    EXPECT_NEAR(l.heliOff.position.y, 30, 1e-3f);
    level.erase("helicopter");  // by default right above the start
    l = content::parseLevel(level);
    EXPECT_NEAR(l.heliStart.position.z, l.spawn.position.z, 1e-3f);
    EXPECT_NEAR(l.heliStart.position.y, l.spawn.position.y + 8, 1e-3f);
}

// A bend's rails stand on both edges of every slice of it, on the road's top, and nowhere else.
TEST(LevelTrack, RailsStandOnBothEdgesOfTheirBend) {
    auto level = nlohmann::json::parse(R"({"format": 1, "mode": 0, "index": 0,
        "start": {"position": [0, 10, 0]}, "pieces": [{"kind": "straight", "length": 20},
        {"kind": "curve", "radius": 40, "angle": 90, "width": 12, "rails": 0.8, "bank": 10},
        {"kind": "curve", "radius": 40, "angle": -90}]})");
    LevelData l = content::parseLevel(level);
    std::vector<const content::TrackBlock*> bend;
    for (const auto& b : l.blocks)
        if (b.kind == "curve" && b.size.x == 12) bend.push_back(&b);
    ASSERT_EQ(bend.size(), 18u);
    ASSERT_EQ(l.rails.size(), 2 * bend.size());
    for (std::size_t i = 0; i < l.rails.size(); ++i) {
        const content::TrackBlock& r = l.rails[i];
        const content::TrackBlock& road = *bend[i / 2];
        SCOPED_TRACE(i);
        const eng::Vec3 local = glm::inverse(road.rotation) * (r.position - road.position);
        EXPECT_NEAR(std::abs(local.x), 6 - 0.25f, 1e-3f) << "on the edge, inside the road";
        EXPECT_NEAR(local.x, i % 2 == 0 ? -5.75f : 5.75f, 1e-3f) << "one each side";
        EXPECT_NEAR(local.y, (1 + 0.8f) / 2, 1e-3f) << "standing on the road's top";
        EXPECT_NEAR(r.size.y, 0.8f, 1e-6f);
        EXPECT_NEAR(r.size.z, road.size.z, 1e-6f);
    }
}

}  // namespace
