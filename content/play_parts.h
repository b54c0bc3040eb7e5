#pragma once
// The builders of the play scene "PlayMenu", one per part; play_scene.cpp puts them together.
#include "engine/core/engine.h"

class ZirePlayUI;
class BikeSwitch;

namespace content::play {

/// The 26 car models twice: CarModle under `bikes` (garage and mode 0), CarModle2 under `bikes2`;
/// all inactive, each a drivable vehicle tagged "Player". Fills the controller's and the switch's lists.
void buildVehicles(eng::Engine& e, ZirePlayUI& ui, BikeSwitch& sw, eng::GameObject& bikes,
                   eng::GameObject& bikes2, eng::GameObject& playCamera, float lift);

/// Every level file as an inactive track object in the controller's lists, plus the shared scenery.
void buildLevels(eng::Engine& e, ZirePlayUI& ui);

/// The garage panel (browse, buy, select, lock, price, messages) and the cash label.
void buildGarage(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas);

/// The driving screen (the car kit's canvas with controls, pause button, drawer, coins) and the
/// pause panel.
void buildDrivingScreen(eng::Engine& e, ZirePlayUI& ui, eng::GameObject& canvas, eng::GameObject& playCamera);

}  // namespace content::play
