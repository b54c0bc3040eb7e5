// Fuzz target: the replay reader. Any input is a record or a reason, never a crash; a record read
// is written back to the same bytes' meaning (read again, it is the same record).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "game/replay/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = replay::decode(data, size);
    if (auto* why = std::get_if<std::string>(&r)) {
        if (why->empty()) std::abort();
        return 0;
    }
    const auto& rec = std::get<replay::RunRecord>(r);
    auto again = replay::decode(replay::encode(rec));
    if (!std::holds_alternative<replay::RunRecord>(again) || !(std::get<replay::RunRecord>(again) == rec))
        std::abort();
    return 0;
}
