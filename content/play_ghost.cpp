// The ghost car of the play scene: the level's best run, or its par run (the autopilot's, shipped in
// assets/ghosts/), drawn see-through beside the player, its split caption and its drawer switch.
#include <filesystem>

#include "content/car_models.h"
#include "content/level_json.h"
#include "content/play_parts.h"
#include "content/run_files.h"
#include "content/ui_builder.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/best_run.h"
#include "game/replay/ghost_car.h"
#include "game/replay/run_tape.h"

namespace content::play {

namespace {
constexpr float kGhostAlpha = 0.4f;
const eng::Color kGhostTint{0.75f, 0.9f, 1, kGhostAlpha};

std::shared_ptr<const replay::RunRecord> parRun(eng::Log& log, int mode, int level) {
    const auto path = assetsDir() / "ghosts" / (replay::bestRunName(mode, level) + ".skyr");
    if (!std::filesystem::exists(path)) return nullptr;
    auto r = readRunFile(path);
    if (auto* why = std::get_if<std::string>(&r)) {
        log.warn("par ghost refused: " + *why);
        return nullptr;
    }
    return std::make_shared<const replay::RunRecord>(std::move(std::get<replay::RunRecord>(r)));
}
}  // namespace

void buildGhost(eng::Engine& e, ZirePlayUI& u, RunTape& tape) {
    auto& s = e.settings();
    const int mode = s.getInt(keys::mode), level = s.getInt(keys::level_number);
    std::shared_ptr<const replay::RunRecord> run;
    // A replay plays alone; otherwise a run the player brought for this level, the best run kept,
    // else the level's par.
    const auto& brought = importedGhost();
    if (!RunTape::playing && brought && brought->mode == mode && brought->level == level) {
        run = brought;
    } else if (!RunTape::playing) {
        if (auto best = replay::readBestRun(s, e.log(), mode, level))
            run = std::make_shared<const replay::RunRecord>(std::move(*best));
        else
            run = parRun(e.log(), mode, level);
    }
    auto& root = e.create("Ghost");
    auto& ghost = root.addComponent<GhostCar>();
    ghost.run = run;
    ghost.tape = tape;
    ghost.revivePoint = u.position;
    ghost.shown = s.getInt(keys::hideghost) != 1;
    eng::GameObject& body = buildCarBody(e, root, run ? run->car : 0);
    for (auto* m : body.getComponentsInChildren<eng::MeshRenderer>(true)) {
        m->color = {(m->color.r + kGhostTint.r) / 2, (m->color.g + kGhostTint.g) / 2,
                    (m->color.b + kGhostTint.b) / 2, kGhostAlpha};
        m->castShadows = false;
        m->emissive = std::max(m->emissive, 0.3f);
    }
    ghost.body = body;
    ghost.reach = bodyReach(run ? run->car : 0);
    body.setActive(false);

    // The split, under the run's bar, the health bar and the checkpoint's notice.
    eng::GameObject& controls = *u.carControlsPanel;
    auto& split = ui::text(e, controls, "GhostSplit", "", ui::top({0, 205}, {520, 60}), 36);
    split.outline = {0, 0, 0, 1};  // drawn over the 3D view: read on its outline
    split.gameObject().setActive(false);
    ghost.split = split;

    // The switch, beside large text in the settings drawer.
    eng::GameObject* drawer = controls.findChild("SettingsDrawer");
    if (!drawer) return;
    auto& button =
        ui::button(e, *drawer, "Ghost", "", drawerSlot(*drawer, 1), eng::WidgetStyle::Normal, "", nullptr);
    auto label = [](eng::Button& b, bool on) {
        b.label = on ? "GHOST: ON" : "GHOST: OFF";
        b.style = on ? eng::WidgetStyle::Primary : eng::WidgetStyle::Normal;
    };
    label(button, ghost.shown);
    eng::Ref<eng::Button> buttonRef = button;
    eng::Ref<GhostCar> ghostRef = ghost;
    button.addListener("GhostCar.shown", [&e, buttonRef, ghostRef, label] {
        ghostRef->shown = !ghostRef->shown;
        e.settings().setInt(keys::hideghost, ghostRef->shown ? 0 : 1);
        label(*buttonRef, ghostRef->shown);
    });
}

}  // namespace content::play
