// Fuzz target: reading and checking a scenario file, everything the runner does before it plays.
// Any input is a scenario or a reason; none may crash or overflow the stack.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/lib/scenario/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::scenario::Json doc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (app::scenario::parseScenario(text, doc)) return 0;
    if (!app::scenario::validate(doc)) app::scenario::scenesNamed(doc);
    return 0;
}
