#pragma once
// The last touches of the level-complete presentation: the complete panel's advertising placement
// comes 2 s after the panel first shows, a coin switched off leaves its pickup effect behind, and the
// mode complete panel closes a mode after its last level.
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

/// On the complete panel: shows `adsobj` 2 s of scaled time after the panel first became active.
class completecash : public eng::Behaviour<completecash> {
public:
    static constexpr const char* kName = "completecash";
    eng::Ref<eng::GameObject> adsobj;
    void describe(eng::Describer& d) override { d.field("adsobj", adsobj); }
    void start() override { startRoutine(panelshow()); }

private:
    eng::Routine panelshow();
};

/// On a coin: each time the coin is switched off, a copy of `spawnTemplate` is left at its place.
class coinani : public eng::Behaviour<coinani> {
public:
    static constexpr const char* kName = "coinani";
    eng::Ref<eng::GameObject> spawnTemplate;  ///< the effect; it must end itself
    void describe(eng::Describer& d) override;
    void onApplicationQuit() override { isQuitting = true; }
    void onDisable() override;

private:
    bool isQuitting = false;
};

/// On the mode complete panel: each time it shows, it names the stored mode, lists its best time per
/// level, counts the medals won in the mode and offers the next mode when the progress has opened it.
class ModeComplete : public eng::Behaviour<ModeComplete> {
public:
    static constexpr const char* kName = "ModeComplete";
    eng::Ref<eng::Text> ModeName;
    std::vector<eng::Ref<eng::Text>> BestTimes;  ///< one row per level of the mode, index = level
    eng::Ref<eng::Text> Medals;                  ///< "GOLD 2   SILVER 1   BRONZE 4"
    eng::Ref<eng::GameObject> NextModeBtn;
    void describe(eng::Describer& d) override;
    void onEnable() override;
    /// Stores the next mode and goes to the menu, on that mode's level panel.
    void OnNextMode();
};
