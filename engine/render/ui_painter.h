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
    /// backspace; `enter` (Return) submits it, `escape` only ends the entry. Characters the font
    /// cannot draw are left out, and the field's onRefused says so.
    static void type(Engine& e, const std::string& utf8, int backspaces, bool enter, bool escape = false);
    /// Return in the focused input field: the entry ends and the field's onSubmit runs (a prompt's
    /// OK). Nothing when no field takes typing.
    static void submit(Engine& e);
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
/// the larger one is larger by that much, never shrunk back below it. It is never shrunk below
/// `least` px (a caption's readable size): a text still too long there is cut short with "..." at
/// its end, or with `keepEnd` at its start. A number (a text without letters) is never cut.
struct TextPlace {
    ScreenRect bounds;
    float size;       ///< px the text is drawn at
    std::string cut;  ///< the text as drawn when it was cut short; empty when it is drawn whole
};
TextPlace placeText(const std::string& text, const ScreenRect& r, float size, int align, float grow = 1,
                    float least = 0, bool keepEnd = false);
/// The `grow` of a caption on a canvas of `textScale`: room for large text while it is off.
float roomToGrow(float textScale);
/// The least px a game's caption is drawn at on a canvas of `textScale`.
float captionFloor(float textScale);
/// The least a Text asked for at `size` px is drawn at: a caption's floor, and no smaller than this
/// share of its size (a long name is cut short rather than shrunk out of reading).
inline constexpr float kTextLeastShare = 0.55f;
float textFloor(float size, float textScale);
/// Draws `text` where placeText puts it, ringed with `outline` when that has alpha; returns the
/// right edge of the text (for a caret).
float drawText(ImDrawList* dl, const std::string& text, const ScreenRect& r, float size, ImU32 col, int align,
               float grow = 1, ImU32 outline = 0, float least = 0, bool keepEnd = false);

}  // namespace eng::render
