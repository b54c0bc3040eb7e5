// A store that could not be used at start: both scenes tell the player, until the player dismisses it.
#include "content/store_notice.h"

#include <chrono>

#include "play_fixture.h"

namespace {

using playtest::Play;

TEST_F(Play, StoreUnusableAtStartIsShownInBothScenesUntilDismissed) {
    content::storeNoticeDismissed() = false;
    eng::Log log;
    // A folder that cannot exist: the file can never be opened.
    auto blocked = eng::Settings::open("/dev/null/skyway/settings.db", log, std::chrono::milliseconds(0));
    ASSERT_NE(blocked->unavailable(), "");
    e.setSettings(blocked.get());
    e.registerScene(content::kMenuScene, content::buildUserScene);
    auto shown = [&] {
        for (const auto& o : e.objects())
            if (o->path() == "StoreNoticeCanvas/StoreNotice") return o->activeInHierarchy();
        return false;
    };

    e.loadSceneNow(content::kMenuScene);
    e.tick(1.0 / 60);
    EXPECT_TRUE(shown());
    open();
    EXPECT_TRUE(shown());
    EXPECT_EQ(obj("StoreNoticeCanvas/StoreNotice/Dialog/Why").getComponent<eng::Text>()->text,
              blocked->unavailable());
    ASSERT_TRUE(click("StoreNoticeCanvas/StoreNotice/Dialog/Ok"));
    EXPECT_FALSE(shown());
    e.loadSceneNow(content::kMenuScene);
    e.tick(1.0 / 60);
    EXPECT_FALSE(shown()) << "dismissed once is dismissed for the run";

    content::storeNoticeDismissed() = false;
    e.setSettings(settings.get());
    open();
    EXPECT_FALSE(shown()) << "a store in use needs no notice";
}

}  // namespace
