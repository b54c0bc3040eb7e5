/*
 * Sums playing clips into one stereo stream and feeds it to an SDL device. Game calls reach
 * SdlAudio, which has its Mixer add, change or drop voices, while SDL's audio thread pulls blocks
 * through callback into mix. Both sides share the voice list, so a mutex guards it; the listener
 * volume is an atomic read once a block. The mixer uses a source's address purely as a key, so a
 * one-shot voice can outlast its source.
 */
#include "engine/platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_source.h"

namespace eng::platform {

// The clips are made once and not changed afterwards, so voices may point into the map and lookups
// need no lock.
Mixer::Mixer(int sampleRate) : clips_(makeClips(sampleRate)) {}

void Mixer::play(const void* source, const std::string& clip, bool loop, float volume, float pitch,
                 bool ignoreListener) {
    auto it = clips_.find(clip);
    // Returns before the erase below, so whatever the source already plays goes on. mix needs at
    // least one sample in a voice's clip.
    if (it == clips_.end() || it->second.empty()) return;
    std::lock_guard lock(mu_);
    // One voice per source: playing again restarts from position 0 instead of layering.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
    voices_.push_back({source, &it->second, 0, std::clamp(volume, 0.0f, 1.0f), std::clamp(pitch, 0.05f, 4.0f),
                       loop, ignoreListener});
}

void Mixer::stop(const void* source) {
    std::lock_guard lock(mu_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

void Mixer::set(const void* source, float volume, float pitch) {
    std::lock_guard lock(mu_);
    for (Voice& v : voices_)
        if (v.source == source) {
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            v.pitch = std::clamp(pitch, 0.05f, 4.0f);
        }
}

// One-shots ring out even when their source is not listed; an empty set drops every loop.
void Mixer::keepOnly(const std::set<const void*>& playing) {
    std::lock_guard lock(mu_);
    std::erase_if(voices_, [&](const Voice& v) { return v.loop && !playing.count(v.source); });
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    float master = listener_.load();
    std::lock_guard lock(mu_);
    for (Voice& v : voices_) {
        const Clip& c = *v.clip;
        const double n = static_cast<double>(c.size());
        float gain = v.volume * (v.ignoreListener ? 1.0f : master);
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= n) {
                if (!v.loop) break;
                // Subtracting the length keeps the fraction, so a loop stays in time: 100 samples
                // at pitch 2 go from 98.5 to 100.5, then 0.5.
                v.pos -= n;
            }
            // Linear interpolation, so pitch changes stay smooth.
            auto k = static_cast<std::size_t>(v.pos);
            float f = static_cast<float>(v.pos - static_cast<double>(k));
            // After the last sample a loop blends into its first, and a one-shot holds its last.
            // Position 2.25 between samples 0.4 and 0.8 gives 0.5 before gain.
            float a = c[k], b = c[k + 1 < c.size() ? k + 1 : (v.loop ? 0 : k)];
            float s = (a + (b - a) * f) * gain;
            out[2 * i] += s;
            out[2 * i + 1] += s;
            v.pos += v.pitch;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.pos >= static_cast<double>(v.clip->size()); });
    // Limited only after the voices are summed: 0.8 and 0.7 make 1.5, which leaves as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::size_t Mixer::voices() const {
    std::lock_guard lock(mu_);
    return voices_.size();
}

namespace {
// On Linux a machine without sound cards or a sound server makes ALSA print a page of errors when
// SDL probes it; look first and say it in one line instead.
bool maySound() {
#ifdef __linux__
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER")) return true;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        std::filesystem::path r(run);
        return std::filesystem::exists(r / "pulse" / "native", ec) ||
               std::filesystem::exists(r / "pipewire-0", ec);
    }
    return false;
#else
    return true;
#endif
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log) {
    if (!maySound()) {
        log.info("Audio: no sound device found; playing silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent");
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio(log));
    SDL_AudioSpec want{}, got{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = a.get();
    // The last 0 allows no changes to the format, so SDL converts for the hardware and callback
    // can count on stereo floats.
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!a->device_) {
        log.info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent");
        a.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

SdlAudio::~SdlAudio() {
    // Closing the device ends the callback, which uses mixer_, before the members are destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, unsigned char* stream, int len) {
    // len counts bytes, 8 to a stereo frame: 4096 bytes are 512 frames.
    static_cast<SdlAudio*>(self)->mixer_.mix(reinterpret_cast<float*>(stream),
                                             len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudio::play(const AudioSource& s) {
    if (!mixer_.hasClip(s.clip)) {
        if (unknown_.insert(s.clip).second) log_.info("Audio: no clip named '" + s.clip + "'");
        return;
    }
    mixer_.play(&s, s.clip, s.loop, s.volume, s.pitch, s.ignoreListenerVolume);
}

void SdlAudio::stop(const AudioSource& s) { mixer_.stop(&s); }

void SdlAudio::update(const std::vector<AudioSource*>& playing) {
    std::set<const void*> live;
    for (AudioSource* s : playing) {
        live.insert(s);
        mixer_.set(s, s->volume, s->pitch);
    }
    mixer_.keepOnly(live);
}

}  // namespace eng::platform
