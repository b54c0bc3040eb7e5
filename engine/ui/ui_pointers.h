#pragma once
// Pointers on the widgets: the mouse and every finger are pointers of their own, each pressing,
// holding, dragging and releasing the widget under it, so a thumb on a pedal and a thumb on a
// steering arrow work together. The window's mouse and finger events and a scenario's touches
// all arrive here; the engine owns the one instance (Engine::pointers()).
#include <map>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace eng {

class Engine;

/// The mouse's pointer id; fingers are 0, 1, 2, ...
inline constexpr int kMousePointer = -1;

class UiPointers {
public:
    /// One widget object in drawing order, at its rect on a w x h screen.
    struct Item {
        GameObject* object;
        ScreenRect rect;
        float textScale = 1;  ///< of its canvas
    };
    /// Every active widget under an active canvas, canvases in sort order, parents before children.
    static std::vector<Item> layout(Engine& e, float w, float h);
    /// The button, slider or input field that a press at `p` reaches; null when a panel or nothing
    /// is there. `blocked` says whether any widget was under it.
    static Component* hit(const std::vector<Item>& items, Vec2 p, bool* blocked = nullptr);

    /// Pointer `id` is at `pos` (px on a w x h screen), held or not. A press starts on the widget
    /// under it; a release on the same button clicks it. Returns true when the UI has the pointer
    /// (a widget or a panel is under it, or it is pressing or dragging one).
    bool update(Engine& e, int id, Vec2 pos, bool held, float w, float h);
    /// Something in front of the widgets took this pointer: its press ends without a click.
    void cancel(Engine& e, int id);
    /// Every pointer let go (the scene changes, the window loses its pointers).
    void cancelAll(Engine& e);

    /// Held by at least one pointer (for the pressed look).
    bool pressed(const Component* c) const;
    /// Where the pointer holding `c` is now, when one does.
    std::optional<Vec2> holdPosition(const Component* c) const;
    /// The input field that takes typing, or null.
    InputField* focused() const { return focused_.get(); }
    void clearFocus() { focused_ = nullptr; }
    /// Typing goes to `f` (the page's own text element took a tap on it, in the browser).
    void focus(InputField& f) { focused_ = &f; }

private:
    struct State {
        Ref<Component> pressed;
        Ref<Slider> dragging;
        Vec2 pos{0, 0};
        bool held = false;
    };
    void release(Engine& e, State& s, Component* under);
    int holders(const Component* c) const;

    std::map<int, State> pointers_;
    Ref<InputField> focused_;
};

/// Finger `finger` (0, 1, ...) pressed, moved or lifted at `at`, in 0..1 of the screen, whose size
/// is the engine's GUI size. The window's finger events and a scenario's touches come through here.
bool touch(Engine& e, int finger, Vec2 at, bool held);

}  // namespace eng
