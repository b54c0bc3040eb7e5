#include "game/play/best_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/settings/settings.h"
#include "game/keys.h"

namespace play {

namespace {
// Longer than any run can last: a value past it was not written by a finish.
constexpr float kLongest = 24 * 3600;
}  // namespace

std::string bestTimeKey(int mode, int level) {
    return std::string(keys::bestTimePrefix) + std::to_string(mode) + "_" + std::to_string(level);
}

std::optional<float> readBestTime(const eng::Settings& s, int mode, int level) {
    const std::string key = bestTimeKey(mode, level);
    for (const auto& e : s.all()) {
        if (e.key != key) continue;
        // The entries are searched directly so that the type can be checked before the float
        // member is read.
        if (e.type != eng::Settings::Type::Float) return std::nullopt;
        float v = e.f;
        if (!std::isfinite(v) || v <= 0 || v > kLongest) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

bool beatsBestTime(const eng::Settings& s, int mode, int level, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > kLongest) return false;
    auto best = readBestTime(s, mode, level);
    return !best || *best > seconds;
}

bool offerBestTime(eng::Settings& s, int mode, int level, float seconds) {
    if (!beatsBestTime(s, mode, level, seconds)) return false;
    s.setFloat(bestTimeKey(mode, level), seconds);
    return true;
}

std::string formatSeconds(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(seconds));
    return buf;
}

long clockTenths(float seconds) {
    // A hair over, so 12.3 (12.2999992 as a float) shows as 12.3.
    double tenths = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds * 10.0 + 1e-3) : 0;
    tenths = std::min(tenths, 6e6);  // 99999 minutes: the label stays short
    return static_cast<long>(tenths);
}

std::string formatClock(float seconds) {
    // Written digit by digit: the driving screen's clock is formatted ten times a second.
    const long t = clockTenths(seconds);
    std::string out = std::to_string(t / 600);
    const long s = t / 10 % 60;
    const char rest[] = {':', static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10), '.',
                         static_cast<char>('0' + t % 10)};
    out.append(rest, sizeof rest);
    return out;
}

}  // namespace play
