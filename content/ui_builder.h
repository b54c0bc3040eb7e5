#pragma once
// Small helpers the scene builders use to lay out widgets: every widget object gets a UiRect
// (anchor 0..1 of its parent, offset and size in the 1280 x 720 reference canvas).
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace content::ui {

struct Place {
    eng::Vec2 anchor{0.5f, 0.5f};
    eng::Vec2 offset{0, 0};
    eng::Vec2 size{200, 60};  ///< 0 or less stretches to the parent (plus that amount)
};

/// The game's palette, so both scenes look alike.
namespace colors {
inline constexpr eng::Color panel{0.05f, 0.08f, 0.16f, 0.86f};
inline constexpr eng::Color primary{1.0f, 0.62f, 0.05f, 1};
inline constexpr eng::Color accent{0.15f, 0.7f, 1.0f, 1};
inline constexpr eng::Color danger{0.9f, 0.2f, 0.2f, 1};
inline constexpr eng::Color text{1, 1, 1, 1};
inline constexpr eng::Color gold{1.0f, 0.85f, 0.2f, 1};
inline constexpr eng::Color dim{0.5f, 0.5f, 0.55f, 1};
}  // namespace colors

eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sortOrder = 0);
/// A plain holder (no picture) or a panel with a background picture when `bg` has alpha.
eng::GameObject& panel(eng::Engine& e, eng::GameObject& parent, const std::string& name, Place p,
                       eng::Color bg = colors::panel, bool active = true);
eng::Button& button(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                    const std::string& label, Place p, eng::WidgetStyle style, const std::string& handlerName,
                    std::function<void()> fn);
eng::Text& text(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& value,
                Place p, float fontSize = 28, eng::Color color = colors::text);
eng::Image& image(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& icon,
                  Place p, eng::Color color = colors::text);
eng::Slider& slider(eng::Engine& e, eng::GameObject& parent, const std::string& name, float lo, float hi,
                    float value, Place p);
eng::InputField& input(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                       const std::string& placeholder, Place p);

}  // namespace content::ui
