#pragma once
// The listener and the mixer behind it. Every call is kept in a list that tests, the scenario
// report and a silent headless run can read; a device backend (windowed build) makes the sound.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource;

struct AudioCall {
    enum class Kind { Play, Stop, Volume } kind;
    std::string clip;    ///< clip name; empty for Volume
    std::string object;  ///< path of the source's object; empty for Volume
    bool loop = false;
    float value = 0;  ///< listener volume for Volume, source volume otherwise
};

/// What a real mixer must do; the clips are named ("coin", "engine", ...) and made by the backend.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& s) = 0;
    virtual void stop(const AudioSource& s) = 0;
    virtual void setListenerVolume(float v) = 0;
    /// Once per frame: pitch and volume of looped sources may follow the game (engine hum).
    virtual void update(const std::vector<AudioSource*>& playing) = 0;
};

class AudioSystem {
public:
    float listenerVolume() const { return volume_; }
    void setListenerVolume(float v);
    void play(AudioSource& s);
    void stop(AudioSource& s);
    bool isPlaying(const AudioSource& s) const;
    void setBackend(std::unique_ptr<AudioBackend> b);
    AudioBackend* backend() const { return backend_.get(); }
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Per frame: drops finished one-shots, feeds the backend.
    void update(double unscaledTime);
    /// The source is being destroyed: silenced in the mixer and no longer tracked.
    void forget(const AudioSource& s);

private:
    void drop(const AudioSource& s);
    float volume_ = 1.0f;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioCall> calls_;
    struct Playing {
        AudioSource* src;
        double endsAt;  ///< real time at which a one-shot is over; <0 for loops
    };
    std::vector<Playing> playing_;
    double now_ = 0;
};

}  // namespace eng
