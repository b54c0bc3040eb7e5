// Every shipped level has a par ghost that still fits it: its run ends in the level's finish zone
// (a level file changed since the ghost was made fails here: run tools/par_ghosts.sh again).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "content/level_json.h"
#include "content/levels.h"
#include "game/replay/best_run.h"
#include "game/replay/run_record.h"

namespace {

TEST(ParGhosts, EachLevelsGhostEndsInItsFinishZone) {
    eng::Log log;
    const auto levels = content::loadLevels(content::levelsDir(), log);
    ASSERT_FALSE(levels.empty());
    for (const content::LevelData& l : levels) {
        const auto path = content::assetsDir() / "ghosts" / (replay::bestRunName(l.mode, l.index) + ".skyr");
        std::ifstream f(path, std::ios::binary);
        ASSERT_TRUE(f) << path;
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
        auto r = replay::decode(bytes);
        ASSERT_TRUE(std::holds_alternative<replay::RunRecord>(r)) << path << ": " << std::get<std::string>(r);
        const replay::RunRecord& run = std::get<replay::RunRecord>(r);
        EXPECT_EQ(run.mode, l.mode) << path;
        EXPECT_EQ(run.level, l.index) << path;
        ASSERT_FALSE(run.poses.empty()) << path;
        // In the zone's own axes, with a car's length of slack: the run stops on entering it.
        const eng::Vec3 local = glm::inverse(l.finish.rotation) * (run.endPosition - l.finish.position);
        const eng::Vec3 half = l.finish.size / 2.0f + eng::Vec3(3, 3, 3);
        EXPECT_TRUE(std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y &&
                    std::fabs(local.z) <= half.z)
            << path << ": ends " << glm::length(run.endPosition - l.finish.position) << " m from the finish";
        EXPECT_LE(std::fabs(run.seconds - l.par), 1.0f)
            << path << ": par " << l.par << ", ghost " << run.seconds;
    }
}

}  // namespace
