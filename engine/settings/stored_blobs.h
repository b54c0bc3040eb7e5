#pragma once
// A table of named byte strings in the settings file, beside the settings table and apart from it:
// the settings' keys are never read or written here. For data too large for a key (a recorded run).
// The table is made on the first write. Main thread only, like the settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;
class Settings;

class StoredBlobs {
public:
    /// `table` names the table: a fixed name from code (letters, digits, '_'), never outside input.
    StoredBlobs(Settings& s, Log& log, std::string table);

    /// The bytes stored under `name`, or none (never written, no table yet, or the file unreadable).
    std::optional<std::vector<std::uint8_t>> get(std::string_view name) const;
    /// Stores `bytes` under `name`. `alongside` runs inside the same SQLite transaction, so settings it
    /// writes reach the file together with the bytes. False, with a warning in the log, when the
    /// write failed: then nothing of it is in the file.
    bool put(std::string_view name, const std::vector<std::uint8_t>& bytes,
             const std::function<void()>& alongside = {});

private:
    Settings& s_;
    Log& log_;
    std::string table_;
};

}  // namespace eng
