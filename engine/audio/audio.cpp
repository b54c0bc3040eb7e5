/*
 * Tracks which sources are sounding, with or without a device. A request goes from AudioSource to
 * AudioSystem, which updates its list of playing sources, logs the call and passes it to the
 * backend if one is set. One-shots expire against the clock given to update(), so that must run
 * regularly. The list holds plain pointers, which is why onDestroy has to call forget().
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace eng {

void AudioSystem::setListenerVolume(float v) {
    // std::clamp passes NaN through, and a NaN volume reaches every mixed sample: silence instead.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    calls_.push_back({AudioCall::Kind::Volume, "", "", false, volume_});
    if (backend_) backend_->setListenerVolume(volume_);
}

void AudioSystem::play(AudioSource& s) {
    // A restart replaces the old entry, so a source is listed at most once.
    drop(s);
    // A 0.5 s clip at pitch 2 started at 10 s ends at 10.25. The 0.01 floor avoids dividing by
    // zero; -1 marks a loop, which update() never expires.
    playing_.push_back({&s, s.loop ? -1.0 : now_ + std::max(0.0f, s.length) / std::max(0.01f, s.pitch)});
    calls_.push_back({AudioCall::Kind::Play, s.clip, s.gameObject().path(), s.loop, s.volume});
    if (backend_) backend_->play(s);
}

void AudioSystem::stop(AudioSource& s) {
    // Disabling a source always lands here, so silent ones return before anything is logged.
    if (!isPlaying(s)) return;
    drop(s);
    calls_.push_back({AudioCall::Kind::Stop, s.clip, s.gameObject().path(), s.loop, s.volume});
    if (backend_) backend_->stop(s);
}

bool AudioSystem::isPlaying(const AudioSource& s) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.src == &s; });
}

void AudioSystem::drop(const AudioSource& s) {
    std::erase_if(playing_, [&](const Playing& p) { return p.src == &s; });
}

void AudioSystem::forget(const AudioSource& s) {
    // A source going away must not leave a looped voice behind in the mixer.
    if (isPlaying(s) && backend_) backend_->stop(s);
    drop(s);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
    backend_ = std::move(b);
    if (backend_) backend_->setListenerVolume(volume_);
}

void AudioSystem::update(double unscaledTime) {
    now_ = unscaledTime;
    std::erase_if(playing_, [&](const Playing& p) { return p.endsAt >= 0 && p.endsAt <= now_; });
    if (backend_) {
        std::vector<AudioSource*> live;
        live.reserve(playing_.size());
        for (auto& p : playing_) live.push_back(p.src);
        backend_->update(live);
    }
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        engine().log().warn("Can not play a disabled audio source on '" + gameObject().path() + "'");
        return;
    }
    engine().audio().play(*this);
}
void AudioSource::stop() { engine().audio().stop(*this); }
bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }

void AudioSource::onEnable() {
    if (playOnEnable) play();
}
void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { engine().audio().forget(*this); }

}  // namespace eng
