/*
 * Grades a finish time against par and keeps the best grade per level in the settings. Reading
 * treats a bad entry as no medal, so the next medal won overwrites it.
 */
#include "game/play/medal.h"

#include <cmath>

#include "engine/settings/settings.h"
#include "game/keys.h"

namespace play {

namespace {
constexpr float kSilverShare = 1.2f;
}

Medal medalFor(float seconds, float par) {
    if (!std::isfinite(seconds) || seconds <= 0) return Medal::None;
    // Written as a negation so that a NaN par also ends in bronze.
    if (!(par > 0)) return Medal::Bronze;
    if (seconds <= par) return Medal::Gold;
    // With a par of 50 s, 55 s earns silver and 61 s bronze.
    if (seconds <= par * kSilverShare) return Medal::Silver;
    return Medal::Bronze;
}

const char* medalName(Medal m) {
    switch (m) {
        case Medal::Gold:
            return "GOLD";
        case Medal::Silver:
            return "SILVER";
        case Medal::Bronze:
            return "BRONZE";
        case Medal::None:
            break;
    }
    return "";
}

std::string medalKey(int mode, int level) {
    return keys::medalPrefix + std::to_string(mode) + "_" + std::to_string(level);
}

Medal readMedal(const eng::Settings& s, int mode, int level) {
    const auto* e = s.find(medalKey(mode, level));
    // The range check keeps the cast within Medal, whose values callers use as array indexes.
    if (!e || e->type != eng::Settings::Type::Int || e->i < 1 || e->i > 3) return Medal::None;
    return static_cast<Medal>(e->i);
}

bool offerMedal(eng::Settings& s, int mode, int level, Medal m) {
    // Relies on Medal's values rising with rank; an equal medal writes nothing.
    if (m <= readMedal(s, mode, level)) return false;
    s.setInt(medalKey(mode, level), static_cast<int>(m));
    return true;
}

}  // namespace play
