#pragma once
// Entry `i` of a scene-set list. An index past the list reads like a missing reference: the engine
// logs it and stops only the handler that met it, as for an empty entry.
#include <vector>

#include "engine/core/object.h"

namespace play {

inline eng::GameObject& entry(const std::vector<eng::Ref<eng::GameObject>>& list, int i, const char* field) {
    if (i < 0 || i >= static_cast<int>(list.size())) throw eng::MissingReference(field);
    return *list[static_cast<std::size_t>(i)];
}

}  // namespace play
