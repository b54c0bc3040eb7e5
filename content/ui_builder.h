#pragma once
// Small helpers the scene builders use to lay out widgets: every widget object gets a UiRect
// (anchor 0..1 of its parent, offset and size in the 1280 x 720 reference canvas). What they make
// is never smaller than a finger's target (buttons, sliders, fields) or a readable caption on any
// screen, in CSS px (eng::Canvas::kTargetCss, kCaptionCss).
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

// Anchored places, so a panel keeps its shape on every screen. The canvas is at least 1280 x 720
// reference px and stretches the long way (eng::Canvas): lay a panel out within 1280 x 720 and it
// fits a 800x480 screen and a 20:9 phone alike; what sits at an edge or a corner stays there.
//   ui::centre({640, 480})               a dialog in the middle (offset optional)
//   ui::fill()                           the whole parent: a backdrop, a full-screen panel
//   ui::topRight({60, 118}, {80, 70})    by a corner: `inset` is the centre's distance from it
//   ui::bottom({0, 80}, {260, 80})       by an edge's middle, `inset` px in (and along) from it
inline Place centre(eng::Vec2 size, eng::Vec2 offset = {0, 0}) { return {{0.5f, 0.5f}, offset, size}; }
inline Place fill() { return {{0.5f, 0.5f}, {0, 0}, {0, 0}}; }
inline Place topLeft(eng::Vec2 inset, eng::Vec2 size) { return {{0, 0}, inset, size}; }
inline Place topRight(eng::Vec2 inset, eng::Vec2 size) { return {{1, 0}, {-inset.x, inset.y}, size}; }
inline Place bottomLeft(eng::Vec2 inset, eng::Vec2 size) { return {{0, 1}, {inset.x, -inset.y}, size}; }
inline Place bottomRight(eng::Vec2 inset, eng::Vec2 size) { return {{1, 1}, {-inset.x, -inset.y}, size}; }
inline Place top(eng::Vec2 inset, eng::Vec2 size) { return {{0.5f, 0}, inset, size}; }
inline Place bottom(eng::Vec2 inset, eng::Vec2 size) { return {{0.5f, 1}, {inset.x, -inset.y}, size}; }

/// Where `g` goes instead on an upright screen (a phone held upright).
void upright(eng::GameObject& g, Place p);
inline void upright(eng::Component& c, Place p) { upright(c.gameObject(), p); }

/// The game's palette, so both scenes look alike. Every caption colour reads at 4.5:1 or more on
/// the panel colour, whatever shows through it (tests/content/contrast_test.cpp).
namespace colors {
inline constexpr eng::Color panel{0.05f, 0.08f, 0.16f, 0.86f};
inline constexpr eng::Color primary{1.0f, 0.62f, 0.05f, 1};
inline constexpr eng::Color accent{0.15f, 0.7f, 1.0f, 1};
inline constexpr eng::Color danger{1.0f, 0.45f, 0.42f, 1};
inline constexpr eng::Color text{1, 1, 1, 1};
inline constexpr eng::Color gold{1.0f, 0.85f, 0.2f, 1};
inline constexpr eng::Color dim{0.7f, 0.72f, 0.78f, 1};
inline constexpr eng::Color ink{0.08f, 0.1f, 0.18f, 1};       ///< text on light fields
inline constexpr eng::Color outline{0.03f, 0.04f, 0.08f, 1};  ///< around captions over the 3D view
inline constexpr eng::Color silver{0.82f, 0.86f, 0.92f, 1};
inline constexpr eng::Color bronze{0.95f, 0.62f, 0.38f, 1};
/// A medal's caption colour, by play::Medal (0 none, 1 bronze, 2 silver, 3 gold).
inline eng::Color medal(int m) {
    constexpr eng::Color shades[] = {text, bronze, silver, gold};
    return shades[m >= 0 && m < 4 ? m : 0];
}
}  // namespace colors

/// The scene's button and purchase cues (UiSounds), on one object "UiSounds".
void sounds(eng::Engine& e);

/// The panel plays `clip` each time it shows, heard also while the game has muted the world.
void jingle(eng::GameObject& panel, const char* clip, float length);

/// A canvas drawing its captions at the stored text size.
eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sortOrder = 0);

/// Captions 1.25 times larger, for players who ask for it on small phones.
inline constexpr float kLargeText = eng::Canvas::kLargeTextScale;
bool largeText(eng::Engine& e);
/// Stores the switch and resizes the captions of every canvas of the scene at once.
void setLargeText(eng::Engine& e, bool on);
/// A plain holder (no picture) or a panel with a background picture when `bg` has alpha.
eng::GameObject& panel(eng::Engine& e, eng::GameObject& parent, const std::string& name, Place p,
                       eng::Color bg = colors::panel, bool active = true);
/// A button; one with a handler also clicks (UiSounds), after the handler so its own cue wins.
eng::Button& button(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                    const std::string& label, Place p, eng::WidgetStyle style, const std::string& handlerName,
                    std::function<void()> fn);
eng::Text& text(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& value,
                Place p, float fontSize = 28, eng::Color color = colors::text);
eng::Image& image(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& icon,
                  Place p, eng::Color color = colors::text);
eng::Slider& slider(eng::Engine& e, eng::GameObject& parent, const std::string& name, float lo, float hi,
                    float value, Place p);
/// A bar that only shows a value from 0 to `hi` (a tally, the loading bar): nothing to press.
eng::Slider& meter(eng::Engine& e, eng::GameObject& parent, const std::string& name, float hi, float value,
                   Place p);
eng::InputField& input(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                       const std::string& placeholder, Place p);

}  // namespace content::ui
