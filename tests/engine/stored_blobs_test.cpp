// Named byte strings beside the settings: kept across a reopen, committed in one transaction with
// the settings of the scope they are written in (or neither), never among the settings' keys.
#include "engine/settings/stored_blobs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace {

// Fills a store inside a block, lets the block's end close it, then opens the same file again and
// checks what was kept. The later checks therefore see only what reached the file. The process id
// in the path keeps test processes running at once out of each other's database.
TEST(StoredBlobs, KeptWithTheSettingsOfTheirTransaction) {
    const auto dir = std::filesystem::temp_directory_path() / ("sky_blobs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "settings.db";
    eng::Log log;
    // Zeros at the start and in the middle would show up a blob cut short as a C string.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    {
        auto s = eng::Settings::open(file, log);
        eng::StoredBlobs b(*s, "things");
        EXPECT_FALSE(b.get("a")) << "no table yet";
        {
            eng::Settings::Transaction t(*s);
            b.put("a", bytes);
            s->setFloat("best", 4.5f);
            EXPECT_FALSE(b.get("a")) << "in the file when the scope ends";
        }
        EXPECT_EQ(b.get("a"), bytes);
        // An empty blob must come back as an empty vector, distinct from the no-value result for a
        // missing name.
        b.put("b", {});
        b.put("c", {9});
        b.put("c", {8});
        // The throw unwinds t before the handler runs, so the scope ends with both writes pending.
        try {
            eng::Settings::Transaction t(*s);
            b.put("d", {1});
            s->setInt("lost", 1);
            throw std::runtime_error("stopped half-way");
        } catch (const std::runtime_error&) {
        }
    }
    auto s = eng::Settings::open(file, log);
    eng::StoredBlobs b(*s, "things");
    EXPECT_EQ(b.get("a"), bytes);
    EXPECT_EQ(b.get("b"), std::vector<std::uint8_t>{});
    EXPECT_EQ(b.get("c"), std::vector<std::uint8_t>{8}) << "replaced";
    EXPECT_FALSE(b.get("d")) << "a scope left by an exception stores neither";
    EXPECT_FALSE(s->find("lost"));
    EXPECT_EQ(s->getFloat("best"), 4.5f);
    ASSERT_EQ(s->all().size(), 1u) << "the settings hold only their own key";
    // Release the store before deleting the directory that holds its file.
    s.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
