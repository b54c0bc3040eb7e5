// The track's places in level files: the documented example reads and places every zone tag; every
// shipped level places what the track offers; a drop-off named without one of its triggers is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_json.h"
#include "content/levels.h"

namespace {

using content::LevelData;

// Compared for equality with the tags of the documented example, so a tag added here or there has
// to be added to both. Case and spelling count.
const std::set<std::string> kAllZoneTags = {"abstunt",     "abstunt1",    "abstunt2",  "abstunt3", "abstunt4",
                                            "abstunt_end", "start_stunt", "End_stunt", "lose",     "grip",
                                            "finish2",     "slow",        "slow2",     "fast"};

std::set<std::string> tags(const LevelData& l) {
    std::set<std::string> out;
    // The set folds repeated zones into one entry, so callers learn which tags occur, not how
    // often.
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
    // The 8 skips the opening fence and its newline; without it the search for the closing fence
    // would stop at the opening one.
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
        // One of these five is enough, whereas each tag in the next list is required. Of
        // kAllZoneTags only finish2 is asked for by neither.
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
        // The refusal arrives as a thrown DataError, so the next line runs only if the half-given
        // drop-off was accepted.
        content::parseLevel(level);
        ADD_FAILURE() << "a drop-off without its \"off\" trigger was taken";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.field, "helicopter.off");
    }
    level["helicopter"]["off"] = {{"at", 40}, {"up", 20}};
    LevelData l = content::parseLevel(level);
    EXPECT_EQ(l.heliStart.tag, "start");
    EXPECT_EQ(l.heliOff.tag, "off");
    // The platform starts at z 0 and y 10 and runs flat along z: 40 m along gives z 40, and 20 m
    // up gives y 30.
    EXPECT_NEAR(l.heliOff.position.z, 40, 1e-3f);
    EXPECT_NEAR(l.heliOff.position.y, 30, 1e-3f);
    level.erase("helicopter");  // by default right above the start
    l = content::parseLevel(level);
    // Leaving out the whole section is accepted, unlike giving half of it. The default is measured
    // from the spawn, at the same z and 8 m higher.
    EXPECT_NEAR(l.heliStart.position.z, l.spawn.position.z, 1e-3f);
    EXPECT_NEAR(l.heliStart.position.y, l.spawn.position.y + 8, 1e-3f);
}

// Rails stand on both edges of every slice of a railed piece, on the road's top, and nowhere else;
// in a bend each side's boxes as long as their own radius asks, the inner ones shorter;
// where they begin each bends out past the road's edge, so a car coming in wide is turned in by a
// slanted face instead of meeting a blunt end. Rails that run on from the piece before need none.
TEST(LevelTrack, RailsStandOnBothEdgesOfTheirPieceAndBeginBentOut) {
    auto level = nlohmann::json::parse(R"({"format": 1, "mode": 0, "index": 0,
        "start": {"position": [0, 10, 0]}, "pieces": [{"kind": "straight", "length": 20},
        {"kind": "curve", "radius": 40, "angle": 90, "width": 12, "rails": 0.8, "bank": 10},
        {"kind": "straight", "length": 30, "width": 12, "rails": 0.8},
        {"kind": "curve", "radius": 40, "angle": -90}]})");
    LevelData l = content::parseLevel(level);
    std::vector<const content::TrackBlock*> railed;
    for (const auto& b : l.blocks)
        if (b.size.x == 12) railed.push_back(&b);
    ASSERT_EQ(railed.size(), 19u) << "18 slices of the bend and the straight after it";
    ASSERT_EQ(l.rails.size(), 2 + 2 * railed.size()) << "one lead-in each side, before the bend only";
    for (std::size_t i = 2; i < l.rails.size(); ++i) {
        const content::TrackBlock& r = l.rails[i];
        const content::TrackBlock& road = *railed[(i - 2) / 2];
        SCOPED_TRACE(i);
        const eng::Vec3 local = glm::inverse(road.rotation) * (r.position - road.position);
        EXPECT_NEAR(local.x, i % 2 == 0 ? -5.75f : 5.75f, 1e-3f)
            << "on the edge, inside the road, one each side";
        EXPECT_NEAR(local.y, (1 + 0.8f) / 2, 1e-3f) << "standing on the road's top";
        EXPECT_NEAR(r.size.y, 0.8f, 1e-6f);
        // In the bend (turning right about a centre 40 m to the right) each side's boxes reach just
        // as far as their own radius asks, so the inner rail shows no teeth; on the straight, the road's.
        const bool inBend = (i - 2) / 2 < 18;
        const float radius = 40 + (i % 2 == 0 ? 5.75f : -5.75f) + 0.25f;
        const float length = inBend ? 2 * radius * std::tan(2.5f * eng::kDeg2Rad) + 0.6f : road.size.z;
        EXPECT_NEAR(r.size.z, length, 1e-3f);
    }
    // The lead-ins lie over the last 6 m of the straight before the bend (its end at z = 20), their
    // far ends clear of the road's 6 m half-width, their near ends flush with the bend's first rails.
    for (int k = 0; k < 2; ++k) {
        const content::TrackBlock& r = l.rails[k];
        SCOPED_TRACE(k);
        const float side = k == 0 ? -1.0f : 1.0f;
        const eng::Vec3 along = r.rotation * eng::kForward * (r.size.z / 2);
        const eng::Vec3 across = r.rotation * eng::kRight * (r.size.x / 2);
        const eng::Vec3 back = r.position - along, front = r.position + along;
        EXPECT_NEAR(back.z, 14, 0.3f);
        EXPECT_GT(side * (back - side * across).x, 6.2f) << "its start, inner face included, off the road";
        EXPECT_NEAR(front.z, 20, 0.3f);
        EXPECT_NEAR(side * front.x, 5.75f, 0.3f) << "it ends where the bend's rail begins";
        EXPECT_NEAR(r.position.y, 10 + 0.4f, 1e-3f);
    }
}

}  // namespace
