/*
 * Restores the saved name and icon on awake, then lets two button handlers change them. The name
 * labels are filled from the settings, not from the typed text, so the name has to be stored
 * before they are refreshed.
 */
#include "game/menu/avatar.h"

#include <string>

#include "engine/settings/settings.h"
#include "game/keys.h"

void avatar::describe(eng::Describer& d) {
    d.field("icons", icons);
    d.field("icons1", icons1);
    d.field("Username_field", Username_field);
    d.field("nameset", nameset);
    d.field("nameset1", nameset1);
    d.field("avatar12", avatar12);
    d.handler("iconon", std::function<void(int)>([this](int i) { iconon(i); }));
    d.handler("username", [this] { username(); });
}

void avatar::awake() {
    showName();
    iconon(engine().settings().getInt(keys::iconnumber));
}

void avatar::iconon(int i) {
    // The shorter list sets the limit, so an accepted index is valid in both: with 6 and 5
    // entries, 5 is refused.
    std::size_t count = icons.size() < icons1.size() ? icons.size() : icons1.size();
    bool known = i >= 0 && static_cast<std::size_t>(i) < count;
    if (!known) {
        // A number from a damaged or older store: show the first icon and keep what is stored.
        engine().log().warn("avatar: icon " + std::to_string(i) + " does not exist (0 to " +
                            std::to_string(static_cast<int>(count) - 1) + "), showing icon 0");
        // With an empty list even the fallback index 0 would be out of range.
        if (count == 0) return;
    }
    std::size_t shown = known ? static_cast<std::size_t>(i) : 0;
    // Everything is switched off first, so the earlier choice does not stay visible beside the new
    // one.
    for (auto& o : icons) o->setActive(false);
    for (auto& o : icons1) o->setActive(false);
    icons[shown]->setActive(true);
    icons1[shown]->setActive(true);
    if (known) engine().settings().setInt(keys::iconnumber, i);
}

void avatar::username() {
    engine().settings().setString(keys::username, Username_field->text);
    avatar12->setActive(false);
    showName();
    engine().log().info("username+++" + engine().settings().getString(keys::username));
}

void avatar::showName() {
    std::string name = engine().settings().getString(keys::username);
    nameset->text = name;
    nameset1->text = name;
}
