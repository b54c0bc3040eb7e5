/*
 * Maps mode and level numbers to report ids and passes labelled events on to the analytics
 * service.
 */
#include "game/hooks/analytics_calls.h"

#include <string>

#include "game/checked.h"
#include "services/hub.h"

namespace hooks {

std::optional<int> levelId(int mode, int level) {
    if (mode == 0 || mode == 1) return game::checkedAdd(level, 1);
    // Level 3 here gives 24.
    if (mode == 2) return game::checkedAdd(level, 21);
    return std::nullopt;
}

void levelStarted(const char* label, int id) {
    if (auto* a = services::hub().analytics) a->levelStarted(label, std::to_string(id));
}

}  // namespace hooks
