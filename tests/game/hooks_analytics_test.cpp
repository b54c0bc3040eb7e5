/*
 * Checks the numbering of levels by mode: level + 1 in modes 0 and 1, level + 21 in mode 2, and no
 * id for the other modes tried or for a sum past the int range.
 */
#include <gtest/gtest.h>

#include "game/hooks/analytics_calls.h"

namespace {

TEST(LevelId, SharedByTheFirstTwoModesDeadlyFrom21NoneOtherwise) {
    struct Row {
        int mode, level;
        std::optional<int> id;
    };
    // In mode 2, level 2147483626 still fits exactly; one more does not.
    const Row rows[] = {{0, 0, 1},
                        {0, 9, 10},
                        {1, 9, 10},
                        {2, 3, 24},
                        {2, 9, 30},
                        {3, 0, std::nullopt},
                        {-1, 2, std::nullopt},
                        // A handler's argument past the int range gets no id instead of overflowing.
                        {0, 2147483647, std::nullopt},
                        {2, 2147483626, 2147483647},
                        {2, 2147483627, std::nullopt}};
    for (const Row& r : rows) EXPECT_EQ(hooks::levelId(r.mode, r.level), r.id) << r.mode << "/" << r.level;
}

}  // namespace
