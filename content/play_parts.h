#pragma once
// The builders of the play scene "PlayMenu", one per part; play_scene.cpp puts them together.
#include <vector>

#include "content/ui_builder.h"
#include "engine/core/engine.h"

class ZirePlayUI;
class BikeSwitch;
class RunTape;

namespace content::play {

/// The 26 car models twice: CarModle under `bikes` (garage and mode 0), CarModle2 under `bikes2`;
/// all inactive, each a drivable vehicle tagged "Player". Fills the controller's and the switch's lists.
void buildVehicles(eng::Engine& e, ZirePlayUI& ui, BikeSwitch& sw, eng::GameObject& bikes,
                   eng::GameObject& bikes2, eng::GameObject& playCamera, float lift);

/// Every level file as an inactive track object in the controller's lists, plus the shared scenery.
/// Returns the height of the lowest failure volume's bottom (0 with no level).
float buildLevels(eng::Engine& e, ZirePlayUI& ui);

/// The garage panel (browse, buy, select, lock, price, messages) and the cash label.
void buildGarage(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas);

/// The driving screen (the car kit's canvas with controls, pause button, drawer, coins) and the
/// pause panel.
void buildDrivingScreen(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas, eng::GameObject& playCamera);
/// Where on/off switch `slot` (0, 1, ...) of the settings drawer goes: two to a row under the
/// camera views, rows far enough apart for a finger's target each on the smallest phone. The
/// drawer grows downwards to hold the slot's row.
ui::Place drawerSlot(eng::GameObject& drawer, int slot);

/// The failure controller with the catch-all volume below `lowest`, the revive and failure panels,
/// the spike notice, the health bar on the driving screen, and the health and spike handlers on
/// every vehicle. Needs the vehicles and the driving screen built.
void buildFailure(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas, float lowest);

/// A helicopter's hull, tail and turning rotor under `parent`, as its child "Body".
eng::GameObject& helicopterLook(eng::Engine& e, eng::GameObject& parent, eng::Color paint);

/// The staged stunts every level shares: five stunt sequences, the two fly-by planes, the stunt
/// markers (entry 0 unused) and the ending camera; all hidden.
struct StuntParts {
    std::vector<eng::Ref<eng::GameObject>> sequences, stunt_pos;
    eng::Ref<eng::GameObject> airplane, airplan47, endingcam;
};
StuntParts buildStunts(eng::Engine& e);

/// The track's notices (point saved, slow down) and sounds, the staged stunts, filled into every
/// checkpoint and every vehicle's trigger handler, and the drop-off helicopter, which hides and
/// shows `vehicles` (the holder of both vehicle lists). Needs the handlers on the vehicles.
void buildTrackParts(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas, eng::GameObject& playCamera,
                     eng::GameObject& vehicles);

/// The ghost car (the level's best run, else its par run) with its split caption on the driving
/// screen and its switch in the settings drawer. Needs the driving screen built.
void buildGhost(eng::Engine& e, ZirePlayUI& ui, RunTape& tape);

/// The picture's quality switch (keys::quality) at the foot of the settings drawer. Needs the
/// driving screen built.
void buildQualityChoice(eng::Engine& e, ZirePlayUI& ui);

/// The replay viewer, seen through `camera` (made before the scene's other cameras, so it is the
/// one seen while it is active), and its "Watch replay" on the complete panel. Needs the finish
/// and the ghost built.
void buildReplayViewer(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& camera, RunTape& tape);

}  // namespace content::play
