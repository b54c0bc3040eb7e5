#pragma once
// The notice both scenes show when the stored settings could not be used at start (another copy of
// the game held the file, the disk was full): the run plays on from memory and saves nothing, and
// the player must know that before playing for progress that will not last.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace content {

/// Adds the notice, on a canvas of its own above every other, when the store is unavailable and
/// the player has not yet dismissed it in this run.
void buildStoreNotice(eng::Engine& e);

/// Adds the notice that says why the run file brought to race as a ghost was refused (another build,
/// an unknown level, a damaged file), until the player dismisses it.
void buildGhostNotice(eng::Engine& e);

/// Where the platform has a file picker (the browser), a button on the menu's `panel` that opens it.
void addGhostPicker(eng::Engine& e, eng::GameObject& panel);
/// A file the picker brought: raced as the ghost of its level, or refused; a notice says which.
void ghostFilePicked(eng::Engine& e, const std::vector<std::uint8_t>& bytes, const std::string& name);

/// Set once the player dismissed the notice; it then stays away for the rest of the run.
bool& storeNoticeDismissed();

}  // namespace content
