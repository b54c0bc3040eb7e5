#pragma once
// The UI widgets on screen: every active widget under an active Canvas drawn at its screen rect in
// the game's style (ImGui draw lists), the mouse handed to the engine's pointers (clicks, holds,
// slider drags, text-field focus) and typing into the focused field. Pointer and typing calls take
// plain values, so tests drive them without a window.
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_pointers.h"
#include "engine/ui/widgets.h"

namespace eng::render {

class UiPainter {
public:
    /// Adds the game's fonts to the current ImGui context's atlas (a system TTF when one is
    /// found, else ImGui's own font scaled up); call once before the atlas is built.
    static void loadFonts();

    /// The mouse at `pos` (px on a w x h screen); fingers go through eng::touch. Returns true when
    /// a widget (or a panel in front of the scene) is under it, so the press belongs to the UI.
    static bool pointer(Engine& e, Vec2 pos, bool held, float w, float h);
    /// Something in front of the widgets took the mouse: a press in progress ends without a click
    /// (a held button is let go).
    static void cancel(Engine& e);
    /// Typed text for the focused input field: `utf8` appended, then one character removed per
    /// backspace; `enter` ends the entry.
    static void type(Engine& e, const std::string& utf8, int backspaces, bool enter);
    /// The focused field's whole text becomes `utf8` (what a browser's text element holds: keys,
    /// composed words and pastes together), kept to the field's limit. Returns the field's text
    /// afterwards; "" when no field is focused.
    static std::string retype(Engine& e, const std::string& utf8);
    /// True while an input field takes the keyboard.
    static bool typing(Engine& e) { return e.pointers().focused() != nullptr; }

    /// Draws into `dl` (the background list of the frame by default).
    void draw(Engine& e, float w, float h, ImDrawList* dl = nullptr);

    using Item = UiPointers::Item;

private:
    void drawItem(ImDrawList* dl, const UiPointers& p, const Item& it, float scale, double now);
};

/// Where a button's caption and padlock go inside its rect `r` (`s` the canvas scale); a zero
/// width means none is drawn.
struct ButtonParts {
    ScreenRect label, lock;
    float labelSize = 0;  ///< px, before fitting
};
ButtonParts buttonParts(const Button& b, const ScreenRect& r, float s, float textScale);

/// Where `text` is drawn inside `r` at `size` px, aligned (0 left, 1 centre, 2 right) and
/// vertically centred: shrunk to fit inside `r` when it is too long or too tall. A caption that may
/// also be drawn `grow` times larger on the same widget (large text) is fitted for that size, so
/// the larger one is larger by that much, never shrunk back below it.
struct TextPlace {
    ScreenRect bounds;
    float size;  ///< px the text is drawn at
};
TextPlace placeText(const std::string& text, const ScreenRect& r, float size, int align, float grow = 1);
/// The `grow` of a caption on a canvas of `textScale`: room for large text while it is off.
float roomToGrow(float textScale);
/// Draws `text` where placeText puts it, ringed with `outline` when that has alpha; returns the
/// right edge of the text (for a caret).
float drawText(ImDrawList* dl, const std::string& text, const ScreenRect& r, float size, ImU32 col, int align,
               float grow = 1, ImU32 outline = 0);

}  // namespace eng::render
