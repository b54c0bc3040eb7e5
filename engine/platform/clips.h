#pragma once
// The game's sounds, made in code at start-up (mono float samples): "engine" (a loopable hum whose
// pitch follows the source), "coin", "checkpoint", "win", "tick", "blast", "click", "nitro", "star",
// "purchase", "locked", "finish", "fail", "music" (a loop).
#include <map>
#include <string>
#include <vector>

namespace eng::platform {

inline constexpr int kSampleRate = 44100;

using Clip = std::vector<float>;
/// Every clip by name.
std::map<std::string, Clip> makeClips(int sampleRate = kSampleRate);

}  // namespace eng::platform
