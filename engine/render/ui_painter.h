#pragma once
// The UI widgets on screen: every active widget under an active Canvas drawn at its screen rect in
// the game's style (ImGui draw lists), and the pointer turned into clicks, holds, slider drags and
// text-field focus. Pointer and typing calls take plain values, so tests drive them without a window.
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace eng::render {

class UiPainter {
public:
    /// Adds the game's fonts to the current ImGui context's atlas (a system TTF when one is
    /// found, else ImGui's own font scaled up); call once before the atlas is built.
    static void loadFonts();

    /// The primary pointer at `pos` (px on a w x h screen). Returns true when a widget (or a panel
    /// in front of the scene) is under it, so the press belongs to the UI.
    bool pointer(Engine& e, Vec2 pos, bool held, float w, float h);
    /// Something in front of the widgets took the pointer: a press in progress ends without a
    /// click (a held button is let go).
    void cancel(Engine& e);
    /// Typed text for the focused input field: `utf8` appended, then one character removed per
    /// backspace; `enter` ends the entry.
    void type(const std::string& utf8, int backspaces, bool enter);
    /// True while an input field takes the keyboard.
    bool typing() const { return focused_.get() != nullptr; }
    InputField* focused() const { return focused_.get(); }

    /// Draws into `dl` (the background list of the frame by default).
    void draw(Engine& e, float w, float h, ImDrawList* dl = nullptr);

    /// One widget object in drawing order, at its rect on a w x h screen.
    struct Item {
        GameObject* object;
        ScreenRect rect;
    };
    static std::vector<Item> layout(Engine& e, float w, float h);
    /// The button, slider or input field that a press at `p` reaches; null when a panel or nothing
    /// is there. `blocked` says whether any widget was under it.
    static Component* hit(const std::vector<Item>& items, Vec2 p, bool* blocked = nullptr);

private:
    void drawItem(ImDrawList* dl, const Item& it, float scale, double now);

    Ref<Component> pressed_;
    Ref<Slider> dragging_;
    Ref<InputField> focused_;
    bool wasHeld_ = false;
};

/// Draws `text` inside `r` at `size` px, aligned (0 left, 1 centre, 2 right) and vertically
/// centred, shrunk to fit the width; returns the right edge of the text (for a caret).
float drawText(ImDrawList* dl, const std::string& text, const ScreenRect& r, float size, ImU32 col,
               int align);

}  // namespace eng::render
