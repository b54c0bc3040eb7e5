// The play scene "PlayMenu": every level's track (inactive), the shared scenery, the vehicles, the
// garage and the driving screen, wired to ZirePlayUI and BikeSwitch. It opens on the garage.
#include "content/car_models.h"
#include "content/garage_stage.h"
#include "content/play_autopilot.h"
#include "content/play_controls.h"
#include "content/play_finish.h"
#include "content/play_parts.h"
#include "content/play_progress.h"
#include "content/play_run_clock.h"
#include "content/scenes.h"
#include "content/store_notice.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "game/bikes/bike_switch.h"
#include "game/camera/fps_display.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/run_tape.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/second_follow.h"

namespace content {

void buildPlayScene(eng::Engine& engine) {
    auto& sun = engine.create("Directional Light");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<eng::Light>();
    // The replay viewer's camera comes first: while it is active it is the one seen.
    auto& replayCam = engine.create("ReplayCamera");
    replayCam.setTag("MainCamera");
    replayCam.addComponent<eng::Camera>().fieldOfView = 60;

    auto& controller = engine.create("PlayController");
    // First, so that the scene's random draws all come from the run's own seed.
    auto& tape = controller.addComponent<RunTape>();
    auto& ui = controller.addComponent<ZirePlayUI>();
    tape.play = ui;
    auto& sw = controller.addComponent<BikeSwitch>();
    auto& start = controller.addComponent<PlayStart>();
    auto& progress = controller.addComponent<LevelProgress>();
    progress.play = ui;
    controller.addComponent<LevelMissingNotice>().progress = progress;
    auto& clock = controller.addComponent<RunClock>();
    clock.play = ui;
    clock.progress = progress;
    // Before the vehicles, so its sticks reach the car in the same physics step.
    controller.addComponent<PlayAutopilot>();
    controller.addComponent<PauseKeys>().play = ui;

    const float lowest = play::buildLevels(engine, ui);

    // The revive point and the respawn marker, both moved by the checkpoints; the reset point rides
    // above the revive point (buildFailure).
    ui.position = engine.create("RevivePoint");
    engine.create("Respawn").setTag("spwan");
    ui.bikepos = engine.create("BikePos");

    // The chase camera, shown once a model is chosen.
    auto& cam = engine.create("PlayCamera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>().fieldOfView = 60;
    cam.addComponent<kits::FollowCamera>();
    cam.addComponent<kits::SecondFollow>().setEnabled(false);
    cam.setActive(false);
    ui.carCamera = cam;
    sw.MyCamera = cam;

    // Both lists under one holder, which the drop-off helicopter hides until the bike is set down.
    auto& vehicles = engine.create("Vehicles");
    auto& bikes = engine.create("Bikes", &vehicles);
    auto& bikes2 = engine.create("Bikes2", &vehicles);
    ui.bikes = bikes;
    start.play = ui;
    start.bikes2 = bikes2;
    float lift = 0.3f;
    for (int m = 0; m < kCarModelCount; ++m) lift = std::max(lift, bodyGroundOffset(m) + 0.3f);
    start.lift = lift;
    play::buildVehicles(engine, ui, sw, bikes, bikes2, cam, lift);

    // The garage's showroom and its camera stand with the garage cars, round the one shown.
    ui.carscam = buildGarageStage(engine, bikes, lift);

    // The scenery helicopter, released from the bikes when they are placed (the drop-off one is
    // built with the track parts).
    auto& heliAni = engine.create("HelicopterAni", &bikes);
    heliAni.transform().setLocalPosition({-12, 14, 20});
    play::helicopterLook(engine, heliAni, {0.2f, 0.35f, 0.25f, 1});
    ui.helicopterani = heliAni;

    auto& gp = engine.create("GpSound");
    auto& src = gp.addComponent<eng::AudioSource>();
    src.clip = "music";
    src.loop = true;
    src.playOnEnable = true;
    gp.setActive(false);
    ui.gpsound = gp;

    ui::sounds(engine);
    auto& canvas = ui::canvas(engine, "PlayCanvas");
    play::buildGarage(engine, ui, canvas);
    play::buildDrivingScreen(engine, ui, canvas, cam);
    play::buildGhost(engine, ui, tape);
    play::buildQualityChoice(engine, ui);
    play::buildFinish(engine, ui, canvas);
    play::buildReplayViewer(engine, canvas, replayCam, tape);
    play::buildFailure(engine, ui, canvas, lowest);
    play::buildTrackParts(engine, ui, canvas, cam, vehicles);

    auto& fps = engine.create("FPS");
    fps.addComponent<fpsDisplay>();
    fps.setActive(sceneOptions().showFps);
    buildStoreNotice(engine);
}

}  // namespace content
