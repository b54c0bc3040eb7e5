#include "content/play_controls.h"

#include "content/levels.h"
#include "content/play_progress.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "kits/vehicle/car_controller.h"

namespace content {

void DrawerSlide::describe(eng::Describer& d) {
    d.field("anim", anim);
    d.field("closedX", closedX);
    d.field("openX", openX);
    d.field("speed", speed);
}

void DrawerSlide::update() {
    auto* rect = gameObject().getComponent<eng::UiRect>();
    if (!rect) return;
    float want = anim->getBool("Open") ? openX : closedX;
    // Real time: the drawer also moves while the game is paused.
    rect->offset.x = eng::lerp(rect->offset.x, want, speed * engine().time().unscaledDeltaTime);
    // The lerp covers a share of the remaining way, so it would creep up to the target; the last
    // half pixel is closed at once. At speed 12 and 1/60 s the share is 0.2: opening from -420 to
    // 160 first moves 116 px, to -304.
    if (std::abs(rect->offset.x - want) < 0.5f) rect->offset.x = want;
}

void BoostButton::describe(eng::Describer& d) {
    d.field("held", held_);
    d.handler("press", [this] { setHeld(true); });
    d.handler("release", [this] { setHeld(false); });
}

void BoostButton::onEnable() {
    if (auto* b = gameObject().getComponent<eng::Button>()) b->onHold = [this](bool on) { setHeld(on); };
}

void BoostButton::onDisable() {
    // A button hidden while pressed still ends its boost. The guard spares the camera a pull back
    // when nothing was held.
    if (held_) setHeld(false);
}

void BoostButton::setHeld(bool held) {
    held_ = held;
    ZirePlayUI& play = *ZirePlayUI::inst;
    if (auto* car = play.currentCar().getComponent<kits::CarController>()) car->setBoostHeld(held);
    if (!held) play.cameraReverse();
}

void PlayStart::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("bikes2", bikes2);
    d.field("lift", lift);
}

void PlayStart::awake() {
    ZirePlayUI& p = *play;
    auto& s = engine().settings();
    int mode = s.getInt(keys::mode), n = s.getInt(keys::level_number);
    const ZirePlayUI::ObjList* list = mode == 0   ? &p.levels
                                      : mode == 1 ? &p.levels2
                                      : mode == 2 ? &p.levels3
                                                  : nullptr;
    // The range is checked before the list is indexed. Without a level nothing is moved, and
    // LevelMissingNotice tells the player.
    if (!list || n < 0 || n >= static_cast<int>(list->size()) || !(*list)[static_cast<std::size_t>(n)])
        return;
    auto* info = (*list)[static_cast<std::size_t>(n)]->getComponent<LevelInfo>();
    if (!info) return;
    const eng::Vec3 pos = info->start.position;
    const eng::Vec3 euler{0, info->start.yaw, 0};
    auto put = [&](eng::GameObject& g) {
        g.transform().setPosition(pos);
        g.transform().setEulerAngles(euler);
    };
    put(*p.bikepos);
    // Mode 0 places its bikes through the scene's own event; the other modes' garage stands there too.
    if (mode == 0)
        p.bikeposset();
    else
        put(*p.bikes);
    put(*bikes2);
    put(*p.position);
    put(*p.dummy);
    // put gave both points the start's heading; now only their position is raised, so a start at y
    // 10 with lift 1.2 puts them at 11.2.
    p.position->transform().setPosition(pos + eng::Vec3(0, lift, 0));
    p.dummy->transform().setPosition(pos + eng::Vec3(0, lift, 0));
}

void LevelMissingNotice::describe(eng::Describer& d) {
    d.field("progress", progress);
    d.field("panel", panel);
}

// After the play controller's start, which lays out the level.
void LevelMissingNotice::start() {
    if (progress->level()) return;
    auto& s = engine().settings();
    engine().log().info("level not available: mode " + std::to_string(s.getInt(keys::mode)) + " level " +
                        std::to_string(s.getInt(keys::level_number)));
    // With no track under it, Select would start a run in an empty world.
    ZirePlayUI& play = *progress->play;
    if (auto* select = play.Selectbtn->getComponent<eng::Button>()) select->interactable = false;
    // Nor is there ground under the garage's cars: held where they stand, they do not fall into the
    // catch-all volume and raise a revive offer over the garage.
    for (const auto* list : {&play.CarModle, &play.CarModle2})
        for (const auto& car : *list)
            if (auto* body = car ? car->getComponent<eng::Rigidbody>() : nullptr) body->isKinematic = true;
    // One past a mode's last level is a finished mode, not a broken level.
    if (play.modeFinished())
        play.showModeComplete();
    else
        panel->setActive(true);
}

void PauseKeys::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("turnPanel", turnPanel);
    d.field("pausedByTurn", pausedByTurn_);
}

bool PauseKeys::paused() const { return play->PausePanel->activeSelf(); }

// Driving: the on-screen controls are up (the garage, a finish or a failure hides them).
bool PauseKeys::driving() const { return play->carControlsPanel->activeInHierarchy(); }

// The revive offer can be paused too: its countdown waits for a player called away.
bool PauseKeys::offer() const {
    const ZireFailScript* failure = ZireFailScript::inst.get();
    return failure && failure->offerUp();
}

bool PauseKeys::turned() {
    auto& gui = engine().gui();
    bool upright =
        eng::Canvas::upright(static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight()));
    if (eng::GameObject* panel = turnPanel.get(); panel && panel->activeSelf() != upright) {
        panel->setActive(upright);
        engine().log().info(upright ? "screen upright: turn it to drive" : "screen sideways");
    }
    if (upright) {
        // Again each frame: a key may have resumed the run under the panel.
        if (!paused() && (driving() || offer())) {
            play->OnPause();
            pausedByTurn_ = true;
        }
    } else if (pausedByTurn_) {
        pausedByTurn_ = false;
        if (paused()) play->OnResume();
    }
    return upright;
}

void PauseKeys::update() {
    if (turned()) return;
    auto& in = engine().input();
    if (!in.keyDown(eng::Key::Escape) && !in.keyDown(eng::Key::P)) return;
    if (paused())
        play->OnResume();
    else if (driving() || offer())
        play->OnPause();
}

void PauseKeys::onApplicationFocus(bool focused) {
    if (!focused && !paused() && (driving() || offer())) play->OnPause();
}

}  // namespace content
