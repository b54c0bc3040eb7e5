/*
 * Ties scene buttons to the advertising service: MoreGames and RateUS each hand hookButton() their
 * slot and page method at start, while smartbbaner offers banner() as a handler. The hub is asked
 * at every click or call, so without an ads service nothing happens.
 */
#include "game/hooks/ad_buttons.h"

#include "services/hub.h"

namespace {

/// Takes the button on `owner`'s object into `slot` and makes its click call the service's page.
void hookButton(const eng::Component& owner, eng::Ref<eng::Button>& slot, const char* field,
                void (services::Advertising::*page)()) {
    slot = owner.gameObject().getComponent<eng::Button>();
    slot.setName(field);
    // Captures just the method pointer, so the handler holds no reference to owner or slot.
    slot->addListener(std::string(owner.className()) + "." + field, [page] {
        if (auto* a = services::hub().ads) (a->*page)();
    });
}

}  // namespace

void MoreGames::start() {
    hookButton(*this, MoreAppsButton, "MoreAppsButton", &services::Advertising::moreApps);
}

void RateUS::start() { hookButton(*this, RateUSButton, "RateUSButton", &services::Advertising::rateUs); }

void smartbbaner::describe(eng::Describer& d) {
    d.field("scenenumb", scenenumb);
    d.handler("banner", [this] { banner(); });
}

void smartbbaner::banner() {
    if (auto* a = services::hub().ads) {
        a->setSelectionPlacement(scenenumb);
        a->showBanner(scenenumb);
    }
}
