/*
 * Enabling shows the banner and disabling hides it; with no advertising service set, neither acts.
 */
#include "services/advertising/ad_placement.h"

#include "services/hub.h"

namespace services {

void AdPlacement::onEnable() {
    if (auto* ads = hub().ads) ads->showBanner(placement);
}

void AdPlacement::onDisable() {
    if (auto* ads = hub().ads) ads->hideBanner();
}

}  // namespace services
