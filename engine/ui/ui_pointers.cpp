/*
 * Lays out the active widgets in drawing order and turns pointer positions into presses, holds,
 * slider drags, focus and clicks. A call to `touch` scales a finger's position to pixels and
 * passes it to `update`, which rebuilds the layout, finds the widget under the pointer and
 * compares `held` with the state kept for that id. Pointers share that map, so a button held by
 * two fingers gets one hold start and one hold end. A press ends either in `release`, which may
 * click, or in `cancel`, which doesn't.
 */
#include "engine/ui/ui_pointers.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/engine.h"

namespace eng {

namespace {

// An inactive object prunes its whole subtree, while a missing or disabled `UiRect` drops only
// that object and its children are still visited.
void walk(GameObject& g, float w, float h, float textScale, std::vector<UiPointers::Item>& out) {
    // A canvas inside another is drawn in its own sort order, not as part of its parent.
    if (!g.activeSelf() || g.getComponent<Canvas>()) return;
    if (auto* r = g.getComponent<UiRect>(); r && r->enabled())
        out.push_back({&g, r->screenRect(w, h), textScale});
    for (Transform* t : g.transform().children()) walk(t->gameObject(), w, h, textScale, out);
}

bool isTarget(const GameObject& g) {
    if (auto* b = g.getComponent<Button>(); b && b->enabled()) return true;
    if (auto* sl = g.getComponent<Slider>(); sl && sl->enabled()) return true;
    if (auto* f = g.getComponent<InputField>(); f && f->enabled()) return true;
    return false;
}

// Climbs from the object hit to the nearest enabled target, so a press on a label inside a button
// reaches the button. The canvas test comes last, so a target on the canvas object itself still
// counts.
Component* targetOf(GameObject* g) {
    for (; g; g = g->parent()) {
        if (auto* b = g->getComponent<Button>(); b && b->enabled()) return b;
        if (auto* sl = g->getComponent<Slider>(); sl && sl->enabled()) return sl;
        if (auto* f = g->getComponent<InputField>(); f && f->enabled()) return f;
        if (g->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// With a rect at x 100, 200 wide, and a range of 0 to 10, x = 150 gives t = 0.25 and the value
// 2.5. Positions past either end clamp, and a rect without width gives the minimum.
void dragTo(Slider& sl, const ScreenRect& r, float x) {
    float t = r.w > 0 ? std::clamp((x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
    sl.setValue(sl.minValue + t * (sl.maxValue - sl.minValue));
}

const ScreenRect* rectOf(const std::vector<UiPointers::Item>& items, const GameObject& g) {
    for (auto& it : items)
        if (it.object == &g) return &it.rect;
    return nullptr;
}

void hold(Engine& e, Button& b, bool on) {
    if (!b.onHold) return;
    auto fn = b.onHold;  // the handler may replace it
    e.guard(&b, "onHold", [&] { fn(on); });
}

}  // namespace

std::vector<UiPointers::Item> UiPointers::layout(Engine& e, float w, float h) {
    std::vector<Canvas*> canvases;
    // By exact class: a dynamic_cast on each of the scene's thousands of components, every frame
    // the widgets are drawn, was a tenth of the window's calling thread.
    for (Component* c : e.components())
        if (typeid(*c) == typeid(Canvas) && c->isActiveAndEnabled())
            canvases.push_back(static_cast<Canvas*>(c));
    // Stable, so canvases with equal `sortOrder` keep their component order and the topmost widget
    // doesn't change between calls.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Item> items;
    for (Canvas* cv : canvases)
        for (Transform* t : cv->transform().children()) walk(t->gameObject(), w, h, cv->textScale, items);
    return items;
}

Component* UiPointers::hit(const std::vector<Item>& items, Vec2 p, bool* blocked) {
    if (blocked) *blocked = false;
    for (std::size_t i = items.size(); i-- > 0;) {  // topmost first
        const Item& it = items[i];
        if (!it.rect.contains(p)) continue;
        auto* img = it.object->getComponent<Image>();
        // An image with alpha of 0.01 or less lets the press through to what lies below, unless
        // the object is itself a target.
        bool solid = isTarget(*it.object) || (img && img->enabled() && img->color.a > 0.01f);
        if (!solid) continue;
        // Set even when `targetOf` then finds nothing: a plain panel stops the press without
        // receiving it.
        if (blocked) *blocked = true;
        return targetOf(it.object);
    }
    return nullptr;
}

int UiPointers::holders(const Component* c) const {
    int n = 0;
    for (auto& [id, s] : pointers_)
        if (s.held && s.pressed.get() == c) ++n;
    return n;
}

bool UiPointers::pressed(const Component* c) const { return c && holders(c) > 0; }

std::optional<Vec2> UiPointers::holdPosition(const Component* c) const {
    for (auto& [id, s] : pointers_)
        if (s.held && c && s.pressed.get() == c) return s.pos;
    return std::nullopt;
}

bool UiPointers::update(Engine& e, int id, Vec2 pos, bool held, float w, float h) {
    auto items = layout(e, w, h);
    bool blocked = false;
    Component* under = hit(items, pos, &blocked);
    State& s = pointers_[id];
    bool down = held && !s.held, up = !held && s.held;
    s.pos = pos;

    if (down) {
        // A button another pointer already holds stays held; its hold starts only once.
        auto* b = dynamic_cast<Button*>(under);
        // Counted before `s.held` is set, so this pointer isn't among the holders.
        bool first = b && holders(b) == 0;
        s.held = true;
        s.pressed = under;
        if (auto* f = dynamic_cast<InputField*>(under); f && f->interactable)
            focused_ = f;
        else
            focused_ = nullptr;
        if (b && first && b->clickable()) hold(e, *b, true);
        if (auto* sl = dynamic_cast<Slider*>(under); sl && sl->interactable && sl->isActiveAndEnabled())
            s.dragging = sl;
    }
    // Runs in the same call as the press, so a slider jumps to the pointer at once. A slider no
    // longer in the layout keeps its value.
    if (Slider* sl = s.dragging.get(); sl && held)
        if (const ScreenRect* r = rectOf(items, sl->gameObject())) dragTo(*sl, *r, pos.x);
    if (up) release(e, s, under);
    // `release` has already cleared the state, so on the lifting call only what is under the
    // pointer counts.
    bool owned = blocked || s.pressed.get() != nullptr || s.dragging.get() != nullptr;
    if (!s.held) pointers_.erase(id);
    return owned;
}

void UiPointers::release(Engine& e, State& s, Component* under) {
    Component* was = s.pressed.get();
    s.held = false;
    s.pressed = nullptr;
    s.dragging = nullptr;
    auto* b = dynamic_cast<Button*>(was);
    if (!b) return;
    // This pointer's state is cleared above, so zero means the last holder let go. The hold ends
    // before the click is sent.
    if (holders(b) == 0) hold(e, *b, false);
    // A click is a press and release on the same button, as on a phone.
    if (under == b) b->click();
}

void UiPointers::cancel(Engine& e, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased first, so `holders` no longer counts this pointer.
    State s = it->second;
    pointers_.erase(it);
    if (auto* b = dynamic_cast<Button*>(s.pressed.get()); b && s.held && holders(b) == 0) hold(e, *b, false);
}

void UiPointers::cancelAll(Engine& e) {
    while (!pointers_.empty()) cancel(e, pointers_.begin()->first);
}

bool touch(Engine& e, int finger, Vec2 at, bool held) {
    auto w = static_cast<float>(e.gui().screenWidth()), h = static_cast<float>(e.gui().screenHeight());
    return e.pointers().update(e, finger, {at.x * w, at.y * h}, held, w, h);
}

}  // namespace eng
