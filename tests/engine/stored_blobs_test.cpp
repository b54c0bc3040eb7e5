// Named byte strings beside the settings: kept across a reopen, written in one transaction with the
// settings their caller writes alongside, never among the settings' keys.
#include "engine/settings/stored_blobs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace {

TEST(StoredBlobs, KeepsBytesWithTheSettingsWrittenAlongside) {
    const auto dir = std::filesystem::temp_directory_path() / ("sky_blobs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "settings.db";
    eng::Log log;
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    {
        auto s = eng::Settings::open(file, log);
        eng::StoredBlobs b(*s, log, "things");
        EXPECT_FALSE(b.get("a")) << "no table yet";
        ASSERT_TRUE(b.put("a", bytes, [&] { s->setFloat("best", 4.5f); }));
        ASSERT_TRUE(b.put("b", {}));
        EXPECT_EQ(b.get("a"), bytes);
        ASSERT_TRUE(b.put("a", {9}));
        EXPECT_EQ(b.get("a"), std::vector<std::uint8_t>{9}) << "replaced";
    }
    auto s = eng::Settings::open(file, log);
    eng::StoredBlobs b(*s, log, "things");
    EXPECT_EQ(b.get("a"), std::vector<std::uint8_t>{9});
    EXPECT_EQ(b.get("b"), std::vector<std::uint8_t>{});
    EXPECT_FALSE(b.get("c"));
    EXPECT_EQ(s->getFloat("best"), 4.5f);
    ASSERT_EQ(s->all().size(), 1u) << "the settings hold only their own key";
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("could not"), std::string::npos) << l;
    s.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
