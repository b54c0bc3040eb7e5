// The rewarded video's break card: what it pays by placement, the seconds left and the bar.
#include <gtest/gtest.h>

#include <limits>

#include "app/lib/window_ads.h"

namespace {

TEST(VideoCard, SaysWhatItPaysAndCountsDownWithTheBar) {
    struct Row {
        int placement;
        // Seconds; `left` may exceed `total`, and a `total` of zero or infinity leaves nothing to
        // count, so the card shows "..." and an empty bar.
        double left, total;
        const char* reward;
        const char* seconds;
        float progress;
        const char* footnote;
    };
    const double never = std::numeric_limits<double>::infinity();
    // Seconds round up and the bar shows the share already watched: 2.2 left of 5 reads "3", with
    // (5 - 2.2) / 5 = 0.56 filled.
    const Row rows[] = {
        {6, 5, 5, "Watch to the end to double your coins", "5", 0, "Reward in 5 s"},
        {7, 2.2, 5, "Watch to the end to drive on", "3", 0.56f, "Reward in 3 s"},
        {7, 0, 5, "Watch to the end to drive on", "0", 1, "Reward in 0 s"},
        {3, 9, 5, "Watch to the end for your reward", "5", 0, "Reward in 5 s"},  // clamped
        {7, never, never, "Watch to the end to drive on", "...", 0, "Your reward comes at the end"},
        {6, 1, 0, "Watch to the end to double your coins", "...", 0, "Your reward comes at the end"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.placement) + " " + std::to_string(r.left));
        app::VideoCard c = app::videoCard(r.placement, r.left, r.total);
        EXPECT_EQ(c.title, "SHORT BREAK");
        EXPECT_EQ(c.reward, r.reward);
        EXPECT_EQ(c.seconds, r.seconds);
        EXPECT_NEAR(c.progress, r.progress, 1e-4);
        EXPECT_EQ(c.footnote, r.footnote);
        // Placement 3 gets the general wording, which must not expose the internal term to the
        // player; the exact match above already implies this for these rows.
        EXPECT_EQ(c.reward.find("placement"), std::string::npos);
    }
}

}  // namespace
