#pragma once
// The whole observable state of a run as JSON: scene, clock, stored settings, every object, every
// widget, every described component field, and what the game logged and asked of the services.
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/context.h"
#include "app/lib/scenario/paths.h"

namespace app::scenario {

using Json = nlohmann::ordered_json;

/// A field as the report writes it: the value of a number, flag or text; the object path of a
/// reference (null when empty); a list of those for a list. Handlers are null.
Json fieldJson(const Field& f);
/// One entry of a reference list, as fieldJson writes it.
Json entryJson(const Field& f, std::size_t index);

Json vec3Json(const eng::Vec3& v);
/// A stored key's value (int, float or text), null when the key is not stored.
Json storedValue(const eng::Settings& s, const std::string& key);

/// One "dumps" entry of the report.
Json dumpState(Context& c, const std::string& label);

}  // namespace app::scenario
