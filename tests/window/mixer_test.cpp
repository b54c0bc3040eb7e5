// The sound mixer without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/sdl_audio.h"

namespace {

float peak(eng::platform::Mixer& m, int frames) {
    std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
    m.mix(buf.data(), frames);
    float p = 0;
    for (float v : buf) p = std::max(p, std::abs(v));
    return p;
}

TEST(Mixer, EveryNamedClipIsMade) {
    auto clips = eng::platform::makeClips();
    for (const char* n : {"engine", "coin", "checkpoint", "win", "tick", "blast", "click", "nitro", "star",
                          "purchase", "locked", "finish", "fail", "music"}) {
        ASSERT_TRUE(clips.count(n)) << n;
        EXPECT_GT(clips[n].size(), 1000u) << n;
    }
}

TEST(Mixer, OneShotsEndLoopsGoOnAndTheListenerScalesAll) {
    eng::platform::Mixer m;
    int a = 0, b = 0, c = 0;
    m.play(&a, "coin", false, 1, 1);
    m.play(&b, "engine", true, 1, 1.5f);
    m.play(&c, "no such clip", false, 1, 1);
    EXPECT_EQ(m.voices(), 2u);
    EXPECT_GT(peak(m, 2048), 0.05f);
    m.setListenerVolume(0);
    EXPECT_EQ(peak(m, 2048), 0.0f);
    int cue = 0;  // a jingle over the muted world is still heard
    m.play(&cue, "fail", false, 1, 1, true);
    EXPECT_GT(peak(m, 2048), 0.05f);
    m.stop(&cue);
    m.setListenerVolume(1);
    for (int i = 0; i < 40; ++i) peak(m, 4096);  // ~4 s: the coin is over, the hum is not
    EXPECT_EQ(m.voices(), 1u);
    // A looped source that is no longer playing (stopped, destroyed) goes silent.
    m.keepOnly({});
    EXPECT_EQ(m.voices(), 0u);
    EXPECT_EQ(peak(m, 512), 0.0f);
}

}  // namespace
