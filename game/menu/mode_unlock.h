#pragma once
// Which track modes the stored progress opens: the menu's mode cards and the mode complete panel's
// way on to the next mode follow the same rule.
#include "engine/settings/settings.h"
#include "game/keys.h"

namespace menu {

/// Levels of a mode to finish before the next mode opens.
inline constexpr int kLevelsToOpenNextMode = 5;

/// Duda Dera tracks are always open; Impossible tracks after five Duda Dera levels ("compare" 5 or
/// more), Deadly tracks after five Impossible ones ("compare2" 5 or more); no other mode.
inline bool modeOpen(const eng::Settings& s, int mode) {
    switch (mode) {
        case 0:
            return true;
        case 1:
            return s.getInt(keys::compare) >= kLevelsToOpenNextMode;
        case 2:
            return s.getInt(keys::compare2) >= kLevelsToOpenNextMode;
        default:
            return false;
    }
}

}  // namespace menu
