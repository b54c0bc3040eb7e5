#pragma once
// A stunt double: while shown it copies `player`'s local pose every frame, so an animated path
// flies it. Shown with `cameraoff` set, it slows the game to a quarter and hides that camera; the
// end of its animation calls aniend(), which hides it, shows `player2on` and brings full speed
// back. Hidden any other way, it only brings the camera back.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class stunt_player : public eng::Behaviour<stunt_player> {
public:
    static constexpr const char* kName = "stunt_player";
    using ObjRef = eng::Ref<eng::GameObject>;

    ObjRef player;     ///< the animated path whose local pose the double takes
    ObjRef player2on;  ///< shown when the stunt ends
    ObjRef cameraoff;  ///< may be empty: a camera hidden while the stunt plays

    static constexpr float kStuntScale = 0.25f;

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void aniend();
};
