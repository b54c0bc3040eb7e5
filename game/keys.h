#pragma once
// Every stored key the game and its kits use, once. Types: int unless noted.
namespace keys {
inline constexpr const char* First = "First";      ///< 1 once the first start was handled
inline constexpr const char* sound = "sound";      ///< float: 1.0 sound on, 0.0 off
inline constexpr const char* cashin = "cashin";    ///< the player's cash
inline constexpr const char* cashget = "cashget";  ///< cash paid for the level just finished
inline constexpr const char* coins = "coins";      ///< coins of the current level run
inline constexpr const char* cashearned1 =
    "cashearned1";                           ///< shown after "2x ": what a double-coins video pays
inline constexpr const char* mode = "mode";  ///< 0 Duda Dera, 1 Impossible, 2 Deadly tracks
inline constexpr const char* level_number = "level_number";        ///< 0-based level of the mode
inline constexpr const char* level_number_ab = "level_number_ab";  ///< 1-based level after the last finish
inline constexpr const char* compare = "compare";                  ///< highest open level of Duda Dera tracks
inline constexpr const char* compare2 = "compare2";                ///< ... of Impossible tracks
inline constexpr const char* compare3 = "compare3";                ///< ... of Deadly tracks
inline constexpr const char* MNum = "MNum";                        ///< car model chosen in the garage
inline constexpr const char* iconnumber = "iconnumber";            ///< chosen avatar icon
inline constexpr const char* username = "username";                ///< text: the player's name
/// Owned car models: "car1" .. "car26" (model 0 is always owned and has no key).
inline constexpr const char* carPrefix = "car";
/// The car kit's on-screen controls: 0 until they first start and pick a control type, then 1.
inline constexpr const char* firstcontroller = "firstcontroller";
/// The car kit's chosen control type (0 arrows and pedals, 1 steering wheel).
inline constexpr const char* controltype = "controltype";
/// The best time of a level, float seconds of game time from Select to the finish: "best_time_M_L"
/// with the mode M (0..2) and the 0-based level L, e.g. "best_time_1_4". Missing, or holding
/// anything but a time above 0 (a negative or NaN value, a text, an int), it reads as no best.
inline constexpr const char* bestTimePrefix = "best_time_";
/// The best medal of a level (game/play/medal.h): "medal_M_L", int 1 bronze, 2 silver, 3 gold.
inline constexpr const char* medalPrefix = "medal_";
/// 1: every caption drawn 1.25 times larger (the settings drawer's large-text switch); 0 or
/// missing: normal size.
inline constexpr const char* largetext = "largetext";
/// 1: no ghost car on the track (the settings drawer's ghost switch); 0 or missing: the ghost of the
/// level's best run (or its par run) drives beside the player.
inline constexpr const char* hideghost = "hideghost";
/// The picture's quality (the settings drawer's QUALITY choice, eng::QualityChoice): 0 or missing
/// AUTO (the 3D scene drawn smaller, then without shadows, while the frame rate is under 55 fps, and
/// back up when there is room); 1 HIGH (the full picture), 2 MEDIUM, 3 LOW, 4 LOWEST, the steps of
/// eng::kQualitySteps. Any other value reads as AUTO. The window and the browser only: headless
/// runs draw nothing.
inline constexpr const char* quality = "quality";
/// Addresses of this game's store page and of the maker's page (text; defaults in content).
inline constexpr const char* rateUsUrl = "rateus_url";
inline constexpr const char* moreAppsUrl = "moreapps_url";
}  // namespace keys
