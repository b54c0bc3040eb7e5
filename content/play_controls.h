#pragma once
// Small pieces of the driving screen's glue: the settings drawer that follows its Animator's "Open",
// the boost button (held: nitro; released: the chase camera comes back in), and the start placement
// that puts vehicles, revive point and reset point at the chosen level's start.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/widgets.h"

class ZirePlayUI;

namespace content {

/// Slides its UiRect between a closed and an open offset as the Animator's bool "Open" says.
class DrawerSlide : public eng::Behaviour<DrawerSlide> {
public:
    static constexpr const char* kName = "DrawerSlide";
    eng::Ref<eng::Animator> anim;
    float closedX = -420;  ///< px, offset while closed (off the screen's edge)
    float openX = 160;     ///< px, offset while open
    float speed = 12;      ///< 1/s, share of the way covered per second of real time
    void describe(eng::Describer& d) override;
    void update() override;
};

/// On the boost button: held burns the car's nitro; the release pulls the chase camera back in.
class BoostButton : public eng::Behaviour<BoostButton> {
public:
    static constexpr const char* kName = "BoostButton";
    void describe(eng::Describer& d) override;
    void onEnable() override;
    void onDisable() override;
    void setHeld(bool held);

private:
    bool held_ = false;
};

/// At scene creation, after the play controller's overrides: puts the vehicles' roots, the revive
/// point and the reset point at the start pose of the level the stored mode and level name.
class PlayStart : public eng::Behaviour<PlayStart> {
public:
    static constexpr const char* kName = "PlayStart";
    eng::Ref<ZirePlayUI> play;
    eng::Ref<eng::GameObject> bikes2;  ///< root of the vehicles of modes 1 and 2
    float lift = 1.2f;  ///< m above the track a car's origin rests; the revive and reset points sit there
    void describe(eng::Describer& d) override;
    void awake() override;
};

class LevelProgress;

/// When the stored mode and level have no track (no file, or a file that was refused), a short
/// notice with a Home button over the screen, instead of an empty world to fall through.
class LevelMissingNotice : public eng::Behaviour<LevelMissingNotice> {
public:
    static constexpr const char* kName = "LevelMissingNotice";
    eng::Ref<LevelProgress> progress;
    eng::Ref<eng::GameObject> panel;
    void describe(eng::Describer& d) override;
    void start() override;
};

/// Keyboard, window focus and the screen's shape on the driving screen and the revive offer: Escape
/// or P pauses and resumes; losing the window's focus there pauses, so a player who switches away
/// finds the run waiting. The play scene is laid out for a screen held sideways: held upright,
/// `turnPanel` covers it and a run pauses until the screen is turned back, when it goes on by itself.
/// The other panels (garage, finish, failure) have nothing to pause.
class PauseKeys : public eng::Behaviour<PauseKeys> {
public:
    static constexpr const char* kName = "PauseKeys";
    eng::Ref<ZirePlayUI> play;
    eng::Ref<eng::GameObject> turnPanel;
    void describe(eng::Describer& d) override;
    void update() override;
    void onApplicationFocus(bool focused) override;

private:
    bool driving() const;
    bool offer() const;
    bool paused() const;
    /// Shows or hides `turnPanel` for the screen as it is; true while it is up.
    bool turned();
    bool pausedByTurn_ = false;
};

}  // namespace content
