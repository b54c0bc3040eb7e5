#pragma once
// A sound source on an object. With playOnEnable it is an object "that plays a sound while
// active": it starts when enabled and stops when disabled.
#include <string>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace eng {

class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* kName = "AudioSource";
    std::string clip;  ///< generated clip name: "coin", "checkpoint", "engine", ...
    bool loop = false;
    bool playOnEnable = false;
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< playback speed, 1 = as made
    float length = 0.5f;  ///< s of a one-shot, for isPlaying without a device
    /// Heard whatever the listener volume: the menus' cues and the end-of-run jingles, which come
    /// while the game has muted the world (a failed run, a finished count).
    bool ignoreListenerVolume = false;

    void play();
    void stop();
    bool isPlaying() const;

    void describe(Describer& d) override {
        d.field("clip", clip);
        d.field("loop", loop);
        d.field("playOnEnable", playOnEnable);
        d.field("volume", volume);
        d.field("ignoreListenerVolume", ignoreListenerVolume);
        d.handler("Play", [this] { play(); });
        d.handler("Stop", [this] { stop(); });
    }
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace eng
