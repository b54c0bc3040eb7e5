#pragma once
// The cues of the menus and the garage: a click for every button, a purchase, a refusal (a locked
// level, not enough cash) and coins. Each scene builds one; buttons and handlers reach it through
// `inst`. The cues follow the listener volume, so the menu's sound switch silences them.
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

class UiSounds : public eng::Behaviour<UiSounds> {
public:
    static constexpr const char* kName = "UiSounds";
    enum class Cue { Click, Purchase, Locked, Coin };

    eng::Ref<eng::AudioSource> click, purchase, locked, coin;

    /// The live scene's cues.
    static inline eng::Ref<UiSounds> inst;

    void describe(eng::Describer& d) override;
    void awake() override { inst = this; }

    /// Plays `c` when a scene has cues. A click gives way to any other cue of the same frame, so a
    /// press that buys is heard as the purchase and a refused one as the refusal, not under a click.
    static void cue(Cue c);

private:
    std::uint64_t lastCueFrame_ = UINT64_MAX;
};
