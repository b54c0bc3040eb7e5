#pragma once
// Pieces of the menu scene "User": the showroom behind the panels, the menu panels and the avatar
// panel. Each builder fills the scene-set fields of the menu controller and the avatar component.
#include <string>
#include <vector>

#include "content/ui_builder.h"
#include "engine/core/engine.h"
#include "game/menu/avatar.h"
#include "game/menu/zire_hci.h"

namespace content::user {

inline constexpr int kLevelsPerMode = 10;
inline constexpr int kAvatarIcons = 8;
inline constexpr float kLoadingStart = 0;
/// Spin of the showroom car's rear wheels once Space starts it.
inline constexpr int kShowroomEnginePower = 300;

/// Ground, turntable with the chosen car, blinking lamps, spinning props; returns the orbit centre.
eng::GameObject& buildShowroom(eng::Engine& e);

/// Main panel, mode selection, level panels, loading, quit confirmation.
void buildMenuPanels(eng::Engine& e, eng::GameObject& canvas, ZireHCI& hci, avatar& av);

/// The name and icon panel (hidden until the first start or the profile button shows it).
void buildAvatarPanel(eng::Engine& e, eng::GameObject& canvas, ZireHCI& hci, avatar& av);

/// A badge with one picture per avatar icon (all but the chosen one hidden) and the player's name.
void profileBadge(eng::Engine& e, eng::GameObject& parent, const std::string& name, ui::Place p,
                  std::vector<eng::Ref<eng::GameObject>>& icons, eng::Ref<eng::Text>& nameText);

/// The picture name of avatar icon i.
std::string avatarPicture(int i);

}  // namespace content::user
