#pragma once
// A table of named byte strings in the settings file, beside the settings table and apart from it:
// the settings' keys are never read or written here. For data too large for a key (a recorded run).
// The table is made on the first write. Main thread only, like the settings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Settings;

class StoredBlobs {
public:
    /// `table` names the table: a fixed name from code (letters, digits, '_'), never outside input.
    StoredBlobs(Settings& s, std::string table);

    /// The bytes stored under `name`, or none (never written, no table yet, or the file unreadable).
    std::optional<std::vector<std::uint8_t>> get(std::string_view name) const;
    /// Stores `bytes` under `name`, as a write alongside the settings (Settings::writeAlongside): in
    /// the open transaction scope's SQLite transaction, or at once. A failure is the settings' own.
    void put(std::string_view name, std::vector<std::uint8_t> bytes);

private:
    Settings& s_;
    std::string table_;
};

}  // namespace eng
