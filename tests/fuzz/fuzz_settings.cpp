// Fuzz target: opening a settings store whose file (and log beside it) hold any bytes. The store must
// open (or move the file aside) and take a write; no input may crash it.
// Input: 4 bytes giving how many of the rest are the database file, then that file, then its -wal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/settings.h"

namespace fs = std::filesystem;

namespace {
void put(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        std::string d = (fs::temp_directory_path() / "sky-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(d.data())) std::abort();
        return fs::path(d);
    }();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / eng::kSettingsFile;
    std::uint32_t split = 0;
    if (size >= 4) {
        std::memcpy(&split, data, 4);
        data += 4;
        size -= 4;
    }
    const std::size_t dbBytes = size ? split % (size + 1) : 0;
    put(file, data, dbBytes);
    if (size > dbBytes) put(fs::path(file.string() + "-wal"), data + dbBytes, size - dbBytes);

    eng::Log log;
    auto s = eng::Settings::open(file, log);
    for (const auto& e : s->all()) s->getString(e.key);
    s->setInt("cashin", 1);
    s->setString("username", "fuzz");
    return 0;
}
