#pragma once
// A short notice over the menu saying why a locked level or mode cannot be chosen yet, with the
// refusal cue. It hides itself after `seconds`; a new tap shows the new reason and starts again.
#include <string>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

class LockedNotice : public eng::Behaviour<LockedNotice> {
public:
    static constexpr const char* kName = "LockedNotice";
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> text;
    float seconds = 2;  ///< s of scaled time the notice stays

    void describe(eng::Describer& d) override;
    void show(const std::string& why);
    void hide();

    /// "Finish level 3 to open" for the 0-based level 3, whose opening needs the third finished.
    static std::string levelReason(int level);
};
