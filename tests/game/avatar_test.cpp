/*
 * Drives the avatar panel through the menu fixture: choosing an icon, confirming a name, and the
 * path from there into a level. A test seeds the settings through s() where it needs a certain
 * start, calls open(), presses objects by their scene path, then compares the panel's texts and
 * icons with the stored keys. Seeding comes before open(), so that what the panel shows at first
 * can be checked against it.
 */
#include "game/keys.h"
#include "tests/game/menu_fixture.h"

using namespace menutest;

namespace {

// Icon `i` is the only one shown, in both places.
void expectIcon(avatar& a, std::size_t shown) {
    // The index runs over `icons` but reads `icons1` too, so `icons1` must be at least as long.
    // With an empty `icons` this checks nothing and passes.
    for (std::size_t i = 0; i < a.icons.size(); ++i) {
        EXPECT_EQ(a.icons[i]->activeSelf(), i == shown) << "icons " << i;
        EXPECT_EQ(a.icons1[i]->activeSelf(), i == shown) << "icons1 " << i;
    }
}

TEST_F(Menu, AvatarFreshInstallShowsIconZeroAndNoName) {
    open();
    // ASSERT, so that a short list stops the test before expectIcon indexes both lists together.
    ASSERT_GE(av().icons.size(), 8u);
    ASSERT_GE(av().icons1.size(), 8u);
    expectIcon(av(), 0);
    EXPECT_EQ(av().nameset->text, "");
    EXPECT_EQ(av().nameset1->text, "");
}

TEST_F(Menu, ChosenIconSurvivesARestart) {
    open();
    ASSERT_TRUE(click("Canvas/AvatarPanel/Icons/Icon3"));
    expectIcon(av(), 3);
    EXPECT_EQ(s().getInt(keys::iconnumber), 3);
    restart();
    expectIcon(av(), 3);
    EXPECT_EQ(s().getInt(keys::iconnumber), 3);
}

// OK, or Return in the name field (a phone keyboard's Done), which presses OK.
TEST_F(Menu, ConfirmingTheNameStoresItAsTypedAndClosesThePanel) {
    // A plain name, one whose outer spaces and tab must survive untrimmed, and an empty one, which
    // must replace the old name as well.
    const std::string names[] = {"Ana", "  Zoë 🚗 \t", ""};
    for (const std::string& name : names)
        for (bool byReturn : {false, true}) {
            SCOPED_TRACE(byReturn ? "Return" : "OK");
            // Every pass starts from "Old", which none of the names equals, so a confirm that
            // stored nothing would fail instead of passing on the last round's value.
            s().setString(keys::username, "Old");
            s().setInt(keys::First, 0);
            open();
            EXPECT_EQ(av().nameset->text, "Old");
            auto* field = obj("Canvas/AvatarPanel/NameField").getComponent<eng::InputField>();
            field->setText(name);
            if (byReturn) {
                ASSERT_TRUE(field->onSubmit);
                // Called directly in place of a key press: this covers what the panel does on
                // Return, not how the field notices the key.
                field->onSubmit();
            } else {
                ASSERT_TRUE(click("Canvas/AvatarPanel/Confirm"));
            }
            EXPECT_EQ(s().getString(keys::username), name);
            EXPECT_EQ(av().nameset->text, name);
            EXPECT_EQ(av().nameset1->text, name);
            EXPECT_FALSE(av().avatar12->activeSelf());
            EXPECT_TRUE(logged("username+++" + name));
        }
}

// Letters the font cannot draw, typed, are left out by the painter; the panel says so until OK.
TEST_F(Menu, TheNamePromptSaysWhenLettersWereLeftOut) {
    open();
    auto& note = obj("Canvas/AvatarPanel/Refused");
    EXPECT_FALSE(note.activeSelf());
    auto* field = obj("Canvas/AvatarPanel/NameField").getComponent<eng::InputField>();
    ASSERT_TRUE(field->onRefused);
    field->onRefused();
    EXPECT_TRUE(note.activeInHierarchy());
    ASSERT_TRUE(click("Canvas/AvatarPanel/Confirm"));
    // activeSelf, because the note's own switch must be off; a hidden parent alone would not prove
    // that.
    EXPECT_FALSE(note.activeSelf());
}

// The field takes 20 characters in any script; a longer name is cut between two characters.
TEST_F(Menu, TheNameFieldCountsCharactersNotBytes) {
    struct Row {
        std::string typed, kept;
    };
    // The Russian row keeps 9 letters, a space and 10 letters: 20 characters but 39 bytes in
    // UTF-8, so a limit counted in bytes would cut it far too early.
    const Row rows[] = {
        {std::string(25, 'a'), std::string(20, 'a')},
        {"Александр Васильевич Суворов", "Александр Васильевич"},
        {"🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗", "🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗"},
        {"Zoë日本語", "Zoë日本語"},
    };
    for (const Row& r : rows) {
        s().setInt(keys::First, 0);
        open();
        obj("Canvas/AvatarPanel/NameField").getComponent<eng::InputField>()->setText(r.typed);
        ASSERT_TRUE(click("Canvas/AvatarPanel/Confirm"));
        EXPECT_EQ(s().getString(keys::username), r.kept) << r.typed;
    }
}

TEST_F(Menu, AStoredIconThatDoesNotExistShowsIconZeroAndIsKept) {
    for (int bad : {99, -1}) {
        s().setInt(keys::iconnumber, bad);
        open();
        expectIcon(av(), 0);
        // Icon zero is only a fallback for display; the stored number must not be overwritten by
        // it.
        EXPECT_EQ(s().getInt(keys::iconnumber), bad);
        EXPECT_FALSE(e->log().lines().empty());
    }
}

// What a new player does, end to end.
TEST_F(Menu, NewPlayerNamesThemselvesAndStartsLevelOne) {
    open();
    ASSERT_TRUE(obj("Canvas/AvatarPanel").activeInHierarchy());
    obj("Canvas/AvatarPanel/NameField").getComponent<eng::InputField>()->setText("Rider");
    // The icon is chosen while the name is still unconfirmed, so this press must not lose the
    // typed text.
    ASSERT_TRUE(click("Canvas/AvatarPanel/Icons/Icon5"));
    ASSERT_TRUE(click("Canvas/AvatarPanel/Confirm"));
    EXPECT_EQ(obj("Canvas/MainPanel/Profile/Name").getComponent<eng::Text>()->text, "Rider");
    expectIcon(av(), 5);
    ASSERT_TRUE(click("Canvas/MainPanel/Play"));
    ASSERT_TRUE(click("Canvas/modeSelection/DudaDera"));
    ASSERT_TRUE(click("Canvas/Ramptrack/Levels/Level1"));
    e->advance(5.1);
    EXPECT_EQ(e->sceneName(), "PlayMenu");
    EXPECT_EQ(playLoads, 1);
    EXPECT_EQ(s().getInt(keys::mode), 0);
    // Levels are stored from zero but reported from one: Level1 is 0 here and 1 in the event
    // below. Comparing the whole list also proves that just one event was sent.
    EXPECT_EQ(s().getInt(keys::level_number), 0);
    EXPECT_EQ(analytics.list, std::vector<std::string>{"level_started_level_select_1"});
}

}  // namespace
