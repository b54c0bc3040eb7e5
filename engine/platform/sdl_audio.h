#pragma once
// The sound device: SDL2 audio with a small mixer of one-shot and looped voices over the clips made
// in code, scaled by the global listener volume. Without a device there is no backend and the
// game runs silent (the engine's AudioSystem still records every call).
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/clips.h"

namespace eng::platform {

/// The mixing, apart from the device, so it is tested without one.
class Mixer {
public:
    explicit Mixer(int sampleRate = kSampleRate);
    /// `ignoreListener`: mixed at its own volume, whatever the listener's.
    void play(const void* source, const std::string& clip, bool loop, float volume, float pitch,
              bool ignoreListener = false);
    void stop(const void* source);
    /// Follows a playing source's pitch and volume (engine hum).
    void set(const void* source, float volume, float pitch);
    void setListenerVolume(float v) { listener_ = v; }
    /// Drops looped voices whose sources are no longer in `playing`.
    void keepOnly(const std::set<const void*>& playing);
    /// Adds `frames` stereo frames into `out` (interleaved L R), overwriting it.
    void mix(float* out, int frames);
    std::size_t voices() const;
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }

private:
    struct Voice {
        const void* source;
        const Clip* clip;
        double pos = 0;
        float volume = 1, pitch = 1;
        bool loop = false;
        bool ignoreListener = false;
    };
    std::map<std::string, Clip> clips_;
    mutable std::mutex mu_;
    std::vector<Voice> voices_;
    std::atomic<float> listener_{1.0f};
};

class SdlAudio : public AudioBackend {
public:
    /// Null (and one log line) when no sound device can be opened.
    static std::unique_ptr<SdlAudio> open(Log& log);
    ~SdlAudio() override;

    void play(const AudioSource& s) override;
    void stop(const AudioSource& s) override;
    void setListenerVolume(float v) override { mixer_.setListenerVolume(v); }
    void update(const std::vector<AudioSource*>& playing) override;

private:
    explicit SdlAudio(Log& log) : log_(log) {}
    static void callback(void* self, unsigned char* stream, int len);

    Log& log_;
    Mixer mixer_;
    unsigned device_ = 0;
    std::set<std::string> unknown_;  ///< clip names already reported
};

}  // namespace eng::platform
