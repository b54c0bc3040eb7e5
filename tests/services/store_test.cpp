/*
 * Feeds addresses to SystemStoreLinks and catches what it would start through the spawn function
 * given to its constructor, so no browser opens. An address is refused and logged, started as an
 * argument vector, or, in record-only mode, just listed. opened() holds those that were started or
 * recorded, not those refused or failed.
 */
#include <gtest/gtest.h>

#include "services/store/system_store_links.h"

namespace {

TEST(Store, OpensOnlyHttpAddressesWithAnArgumentVector) {
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.skyway.stunts", true},
        {"HTTP://example.org/x", true},
        {"http://example.org/a;rm -rf ~", false},  // a space: refused, and no shell would see it anyway
        {"https://x.org/$(reboot)", true},         // handed over as one argument, never interpreted
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://x.org", false},
        {"https://", false},
        {"https://x.org/\nnext", false},
        {"", false},
    };
    // Each row gets its own log and store, so the counts below concern one address.
    for (auto& c : cases) {
        eng::Log log;
        std::vector<std::vector<std::string>> spawned;
        services::SystemStoreLinks store(log, false, [&](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        });
        store.open(c.url);
        SCOPED_TRACE(c.url);
        if (c.opens) {
            // Stops the test here on a mismatch, because the next line reads spawned[0].
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_TRUE(spawned.empty());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("Store: refused"), std::string::npos);
        }
        // Only what was opened is listed.
        EXPECT_EQ(store.opened(), c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

TEST(Store, RecordOnlyStartsNothingAndAFailedStartIsLogged) {
    eng::Log log;
    int spawns = 0;
    // With true the spawn function is passed over, yet the address still counts as opened.
    services::SystemStoreLinks quiet(log, true,
                                     [&](const std::vector<std::string>&) { return ++spawns, true; });
    quiet.open("https://example.org");
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(quiet.opened().size(), 1u);

    // The address is acceptable here and only the start fails, so it is logged and left out of
    // opened().
    services::SystemStoreLinks failing(log, false, [](const std::vector<std::string>&) { return false; });
    failing.open("https://example.org");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Store: could not open 'https://example.org'"});
    EXPECT_TRUE(failing.opened().empty());
}

}  // namespace
