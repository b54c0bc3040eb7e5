#pragma once
// The small advertising components the scene designer puts on buttons and panels: the more-apps
// and rate-us buttons, and the selection screen's banner.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

/// On a button: a click opens the advertising service's more-apps page.
class MoreGames : public eng::Behaviour<MoreGames> {
public:
    static constexpr const char* kName = "MoreGames";
    void describe(eng::Describer& d) override { d.field("MoreAppsButton", MoreAppsButton); }
    void start() override;

private:
    eng::Ref<eng::Button> MoreAppsButton;
};

/// On a button: a click opens the advertising service's rate-us page.
class RateUS : public eng::Behaviour<RateUS> {
public:
    static constexpr const char* kName = "RateUS";
    void describe(eng::Describer& d) override { d.field("RateUSButton", RateUSButton); }
    void start() override;

private:
    eng::Ref<eng::Button> RateUSButton;
};

/// Shows the selection screen's banner for its placement when a button or an event calls banner().
class smartbbaner : public eng::Behaviour<smartbbaner> {
public:
    static constexpr const char* kName = "smartbbaner";
    int scenenumb = 0;  ///< banner placement number
    void describe(eng::Describer& d) override;
    void banner();
};
