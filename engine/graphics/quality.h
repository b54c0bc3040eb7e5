#pragma once
// How much of the picture the renderer pays for: a short ladder of steps (the share of the screen's
// pixels the 3D scene is drawn with, the sun's shadows, smoothing when that smaller picture is
// scaled up), and the automatic choice among them that watches the frame time. The widgets are
// always drawn at the screen's full resolution. Plain data and arithmetic on the frame times it is
// handed: no GL, no clock of its own, so headless tests drive it with made-up frame times.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

/// One step of the ladder.
struct QualityStep {
    const char* name;   ///< as the settings drawer shows it
    float renderScale;  ///< 0.5..1, of the screen's width and height the 3D scene is drawn at
    bool shadows;       ///< the sun's shadow map (off: every surface lit as if in the sun)
    bool smoothing;     ///< the smaller scene scaled up filtered (off: each of its pixels a block)
};

/// Best first. Step 0 is the picture as it was before the ladder existed, pixel for pixel. Costs
/// on a software rasteriser go with the pixels shaded: a 0.7 scale shades half of them.
inline constexpr std::array<QualityStep, 4> kQualitySteps{{
    {"HIGH", 1.0f, true, false},
    {"MEDIUM", 0.75f, true, true},
    {"LOW", 0.6f, false, true},
    {"LOWEST", 0.5f, false, false},
}};
inline constexpr int kQualityStepCount = static_cast<int>(kQualitySteps.size());

/// The player's choice as it is stored: 0 automatic, 1..kQualityStepCount the step (1 the best).
/// Anything else reads as automatic.
struct QualityChoice {
    static constexpr int kAuto = 0;
    /// The fixed step a stored value names, or -1 for the automatic choice.
    static int fixedStep(int stored) { return stored >= 1 && stored <= kQualityStepCount ? stored - 1 : -1; }
    /// The value after `stored` when the player taps the choice: automatic, then each step from the
    /// best down, then automatic again.
    static int next(int stored) {
        return fixedStep(stored) < 0 ? 1 : stored == kQualityStepCount ? kAuto : stored + 1;
    }
    /// "AUTO" or the step's name.
    static std::string label(int stored) {
        int s = fixedStep(stored);
        return s < 0 ? "AUTO" : kQualitySteps[static_cast<std::size_t>(s)].name;
    }
};

/// Picks the step from the frame times: the average over about a second (its longest tenth of the
/// frames left out), one step down when it is
/// under 55 fps (two when far under), one step up when it is at 58 fps or more. Between the two it
/// stays, so a frame rate that hovers does not flip it. A step left on the way down is not tried
/// again for a while: 8 s, doubling to about a minute each time it fails again before it has held
/// for a few seconds. On a screen held to 60 fps a frame rate of 60 does not tell how much room
/// there is, so the better step is tried now and then, never every second.
class AutoQuality {
public:
    static constexpr double kWindow = 1.0;      ///< s of frames averaged for one judgement
    static constexpr double kLowFps = 55;       ///< under this the step goes down
    static constexpr double kFarLowFps = 40;    ///< under this it goes down two steps
    static constexpr double kHighFps = 58;      ///< at or over this it goes up
    static constexpr double kHitch = 0.5;       ///< s; a longer frame (a load, a hidden tab) is left out
    static constexpr double kTrial = 3;         ///< s a step must hold after a step up to count as holding
    static constexpr double kFirstWait = 8;     ///< s before a failed step is tried again, first time
    static constexpr double kLongestWait = 64;  ///< s, the most that wait grows to

    /// One frame of `dt` s of real time. True when the step changed.
    bool frame(double dt);
    int step() const { return step_; }
    /// Frames per second of the last judged second (0 before the first).
    double fps() const { return fps_; }
    /// Starts again from `step`, every failed try forgotten.
    void reset(int step = 0);

private:
    int step_ = 0;
    double clock_ = 0;           ///< s of counted frames since the start
    double sum_ = 0;             ///< s, of the frames gathered for the next judgement
    std::vector<double> times_;  ///< those frames, s each
    double fps_ = 0;
    double upAt_ = -1;  ///< clock when the step last went up; -1 once it held or fell
    std::array<double, kQualitySteps.size()> blockedUntil_{};
    std::array<double, kQualitySteps.size()> wait_{};
};

}  // namespace eng
