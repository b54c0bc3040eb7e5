#pragma once
// The player's name and avatar icon, shown in two places at once and kept in the stored settings.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

class avatar : public eng::Behaviour<avatar> {
public:
    static constexpr const char* kName = "avatar";

    /// Two parallel icon sets, one per place the avatar shows; index = icon number.
    std::vector<eng::Ref<eng::GameObject>> icons;
    std::vector<eng::Ref<eng::GameObject>> icons1;
    eng::Ref<eng::Text> Username_field;  ///< the text the name is typed into
    eng::Ref<eng::Text> nameset;
    eng::Ref<eng::Text> nameset1;
    eng::Ref<eng::GameObject> avatar12;  ///< the name entry panel

    void describe(eng::Describer& d) override;
    void awake() override;

    // Button handlers.
    void iconon(int i);
    void username();

private:
    void showName();
};
