#pragma once
// The best time of each level, kept in the stored settings under keys::bestTimePrefix.
#include <optional>
#include <string>

namespace eng {
class Settings;
}

namespace play {

/// "best_time_<mode>_<level>".
std::string bestTimeKey(int mode, int level);

/// The stored best, or none when the key is missing or holds no sensible time.
std::optional<float> readBestTime(const eng::Settings& s, int mode, int level);

/// True when `seconds` is a sensible time that beats the stored best (or there is none).
bool beatsBestTime(const eng::Settings& s, int mode, int level, float seconds);

/// Stores `seconds` when it beats the stored best (or there is none); true when it did.
bool offerBestTime(eng::Settings& s, int mode, int level, float seconds);

/// "54.3 s".
std::string formatSeconds(float seconds);

/// A running clock, minutes, seconds and tenths: "1:05.3". Tenths are cut, not rounded, so the
/// clock never shows a time not yet reached; a negative or non-finite time shows "0:00.0".
std::string formatClock(float seconds);
/// The tenths formatClock shows for `seconds`: the same number, the same label.
long clockTenths(float seconds);

}  // namespace play
