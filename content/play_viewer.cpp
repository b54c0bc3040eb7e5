// The replay viewer of the play scene: "Watch replay" on the complete panel, the viewer's bar (scrub
// bar, pause, speed, camera, save, back) and its camera.
#include "content/car_models.h"
#include "content/play_parts.h"
#include "content/play_replay.h"
#include "content/play_track.h"
#include "content/run_files.h"
#include "content/ui_builder.h"
#include "engine/graphics/animation.h"
#include "engine/settings/settings.h"
#include "game/replay/ghost_car.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/run_tape.h"

namespace content::play {

using eng::WidgetStyle;

namespace {
// Room on the complete panel for the viewer's button, between the run's time and the row below.
constexpr float kCompleteTaller = 120;

std::filesystem::path dataDir(eng::Engine& e) {
    if (!e.hasSettings() || e.settings().path() == ":memory:") return {};
    return e.settings().path().parent_path();
}
}  // namespace

void buildReplayViewer(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& camera, RunTape& tape) {
    eng::GameObject* complete = canvas.findChild("CompletePanel");
    if (!complete) return;
    auto& holder = e.create("ReplayViewer");
    auto& v = holder.addComponent<ReplayViewer>();
    v.tape = tape;
    v.ghost = e.findComponent<GhostCar>(true);
    v.returnTo = *complete;
    v.camera = camera;
    camera.setActive(false);
    v.makeBody = [&e](eng::GameObject& parent, int car) -> eng::GameObject& {
        return buildCarBody(e, parent, car);
    };
    v.rerun = [&e](const replay::RunRecord& run) { return replayWorld(e, run); };
    v.worldParts = [&e] { return changingParts(e); };
    v.makePieces = [&e](eng::GameObject& parent) {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* piece : stuntPieces(e)) {
            // Only the look: the viewer puts it where the run had it.
            eng::GameObject& copy = e.instantiate(*piece, &parent);
            for (auto* rig : copy.getComponentsInChildren<StuntRig>()) rig->setEnabled(false);
            for (auto* clip : copy.getComponentsInChildren<eng::LegacyAnimation>()) clip->setEnabled(false);
            copy.setActive(false);
            out.push_back(&copy);
        }
        return out;
    };

    // Nothing of the viewer blocks the view but its bar at the foot of the screen.
    auto& screen = ui::panel(e, canvas, "ReplayPanel", ui::fill(), {0, 0, 0, 0}, false);
    v.panel = screen;
    auto& title = ui::text(e, screen, "Title", "REPLAY", ui::top({0, 45}, {300, 56}), 40, ui::colors::gold);
    title.outline = ui::colors::outline;
    // The scrub bar and the buttons under it a finger's target apart on the smallest phone.
    auto& bar = ui::panel(e, screen, "Bar", ui::bottom({0, 102}, {1240, 190}));
    v.scrub = ui::slider(e, bar, "Scrub", 0, 1, 0, ui::top({0, 42}, {1180, 34}));
    ui::button(e, bar, "Back", "BACK", ui::bottomLeft({95, 48}, {150, 60}), WidgetStyle::Normal,
               "ReplayViewer.OnBack", [&v] { v.OnBack(); });
    v.pauseBtn = ui::button(e, bar, "Pause", "PAUSE", ui::bottom({-335, 48}, {150, 60}), WidgetStyle::Primary,
                            "ReplayViewer.OnPause", [&v] { v.OnPause(); });
    v.speedBtn = ui::button(e, bar, "Speed", "1x", ui::bottom({-160, 48}, {130, 60}), WidgetStyle::Normal,
                            "ReplayViewer.OnSpeed", [&v] { v.OnSpeed(); });
    v.viewBtn = ui::button(e, bar, "View", "CHASE", ui::bottom({35, 48}, {200, 60}), WidgetStyle::Normal,
                           "ReplayViewer.OnView", [&v] { v.OnView(); });
    auto& saved = ui::text(e, screen, "Saved", "", ui::bottom({0, 222}, {1240, 32}), 20);
    saved.outline = ui::colors::outline;
    eng::Ref<eng::Text> savedRef = saved;
    ui::button(e, bar, "Save", "SAVE RUN", ui::bottom({250, 48}, {170, 60}), WidgetStyle::Normal,
               "ReplayViewer.Save", [&e, &v, savedRef] {
                   RunTape* t = v.tape.get();
                   if (!t || !t->done()) return;
                   const Exported out = exportRun(t->record(), dataDir(e));
                   savedRef->text = out.error.empty() ? "Saved: " + out.where : "Not saved: " + out.error;
                   savedRef->color = out.error.empty() ? ui::colors::text : ui::colors::danger;
               });
    v.clock = ui::text(e, bar, "Clock", "", ui::bottomRight({125, 48}, {230, 50}), 28);

    // "Watch replay" on the complete panel, made taller for it; it works once the reward's count
    // has ended (the panel's placement object shows then).
    complete->getComponent<eng::UiRect>()->size.y += kCompleteTaller;
    auto& watch = ui::button(e, *complete, "WatchReplay", "WATCH REPLAY", ui::bottom({0, 160}, {320, 56}),
                             WidgetStyle::Normal, "ReplayViewer.Watch", [&v] { v.Watch(); });
    watch.interactable = false;
    v.watchBtn = watch;
    if (eng::GameObject* adsCall = complete->findChild("CompleteAdsCall")) v.ready = *adsCall;
}

}  // namespace content::play
