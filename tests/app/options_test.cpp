// Command-line options: what --window takes and the clear refusal of what it does not.
#include "app/lib/options.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// Each row is parsed as a command line of its own. Both ends count: 1x1 passes and 10000x10000
// passes, while 99999 lies above the 16384 named in the refusal.
TEST(Options, WindowSizeFromOnePixelUpAndMalformedSizesRefused) {
    struct Row {
        const char* arg;  ///< null: --window is the last word
        int w, h;         ///< 0: refused
    } rows[] = {
        {"1280x720", 1280, 720},
        {"1x1", 1, 1},
        {"10000x10000", 10000, 10000},
        {"2400x1080", 2400, 1080},
        {"0x720", 0, 0},
        {"1280x", 0, 0},
        {"x720", 0, 0},
        {"1280*720", 0, 0},
        {"-5x10", 0, 0},
        {"12.5x10", 0, 0},
        {"99999x10", 0, 0},
        {"1280x720x3", 0, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        // For the null row the count passed is 2 although the array has three slots, so the parser
        // sees --window as the last word and must not read the slot behind it.
        const char* argv[] = {"skyway", "--window", r.arg};
        auto parsed = app::parseOptions(r.arg ? 3 : 2, argv);
        const std::string what = r.arg ? r.arg : "(nothing)";
        // Width alone tells the two kinds of row apart, because refused rows carry 0 for both
        // numbers, even "0x720".
        if (r.w) {
            ASSERT_TRUE(std::holds_alternative<app::Options>(parsed)) << what;
            EXPECT_EQ(std::get<app::Options>(parsed).windowWidth, r.w) << what;
            EXPECT_EQ(std::get<app::Options>(parsed).windowHeight, r.h) << what;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << what;
            const auto& msg = std::get<std::string>(parsed);
            // rfind with position 0 can match only at the start, so this checks the opening words
            // and leaves the rest of the message free to quote the argument.
            EXPECT_EQ(msg.rfind("--window needs WIDTHxHEIGHT in whole pixels from 1 to 16384", 0), 0u) << msg;
            if (r.arg) {
                // The refused word must be quoted back; the empty argument has to show up as two
                // quote marks with nothing between.
                EXPECT_NE(msg.find(std::string("'") + r.arg + "'"), std::string::npos) << msg;
            }
        }
    }
}

// Read without from_chars for floating point, which the browser build's library lacks.
TEST(Options, PixelRatioFromOneToFour) {
    // The limits themselves are accepted, 1 and 4, and 4.01 is just outside. The other refusals
    // cover trailing text, a leading space, an empty word, values that are not finite and 1e400,
    // which no double can hold.
    struct Row {
        const char* arg;
        float ratio;  ///< 0: refused
    } rows[] = {
        {"3", 3},  {"2.5", 2.5f}, {"1", 1}, {"4", 4},   {"0.5", 0}, {"4.01", 0},
        {"3x", 0}, {" 3", 0},     {"", 0},  {"nan", 0}, {"inf", 0}, {"1e400", 0},
    };
    for (const Row& r : rows) {
        const char* argv[] = {"skyway", "--pixel-ratio", r.arg};
        auto parsed = app::parseOptions(3, argv);
        if (r.ratio > 0) {
            ASSERT_TRUE(std::holds_alternative<app::Options>(parsed)) << r.arg;
            EXPECT_FLOAT_EQ(std::get<app::Options>(parsed).pixelRatio, r.ratio) << r.arg;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r.arg;
            EXPECT_EQ(std::get<std::string>(parsed).rfind("--pixel-ratio needs a number from 1 to 4", 0), 0u);
        }
    }
}

// A picture needs the window: every headless way of running refuses it instead of writing nothing.
TEST(Options, ScreenshotWithoutTheWindowIsRefused) {
    // In the second and third rows no --headless is given: the scenario or the autoplay run
    // implies it. The second also names the screenshot first, so the outcome cannot hang on the
    // order of the words.
    const std::vector<std::vector<const char*>> rows = {
        {"--headless", "--screenshot", "a.png"},
        {"--screenshot", "a.png", "--scenario", "s.json"},
        {"--autoplay", "duda", "1", "--screenshot", "a.png"},
    };
    for (const auto& r : rows) {
        std::vector<const char*> argv = {"skyway"};
        argv.insert(argv.end(), r.begin(), r.end());
        auto parsed = app::parseOptions(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r[0];
        EXPECT_EQ(std::get<std::string>(parsed).rfind("--screenshot needs the window", 0), 0u);
    }
    // The counterpart: with nothing that makes the run headless, the same screenshot option is
    // accepted.
    const char* windowed[] = {"skyway", "--screenshot", "a.png", "--frames", "3"};
    EXPECT_TRUE(std::holds_alternative<app::Options>(app::parseOptions(5, windowed)));
}

TEST(Options, DriverIsTheAutopilotUnlessANoviceIsAsked) {
    struct Row {
        // One number holds three outcomes: 0 is the autopilot, 1 the novice and -1 a refusal. The
        // first row has no --driver, so it pins the default.
        std::vector<const char*> args;
        int novice;  ///< -1: refused
    } rows[] = {
        {{"--autoplay", "duda", "1"}, 0},
        {{"--autoplay", "duda", "1", "--driver", "novice"}, 1},
        {{"--autoplay", "duda", "1", "--driver", "autopilot"}, 0},
        {{"--autoplay", "duda", "1", "--driver", "expert"}, -1},
        {{"--autoplay", "duda", "1", "--driver"}, -1},
    };
    for (const Row& r : rows) {
        std::vector<const char*> argv = {"skyway"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        auto got = app::parseOptions(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(r.args.back());
        if (r.novice < 0) {
            ASSERT_TRUE(std::holds_alternative<std::string>(got));
            // The whole message is compared, and it is the same for an unknown driver as for a
            // --driver with no word after it.
            EXPECT_EQ(std::get<std::string>(got), "--driver needs novice or autopilot");
        } else {
            ASSERT_TRUE(std::holds_alternative<app::Options>(got));
            EXPECT_EQ(std::get<app::Options>(got).novice, r.novice == 1);
        }
    }
}

}  // namespace
