/*
 * Makes the widgets of both scenes: placed() creates the object with its UiRect, and each helper
 * adds its component and returns it for further set-up. Canvases take the stored text size when
 * they are made, and setLargeText() brings the existing ones into line after a change. Buttons
 * given a handler also play their click through UiSounds, whose sources sounds() puts on one
 * object.
 */
#include "content/ui_builder.h"

#include "engine/audio/audio_source.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/menu/ui_sounds.h"

namespace content::ui {

using eng::GameObject;

namespace {

// `least` is the floor under the widget's size. Panels, images and meters keep the default of
// zero, since nobody presses them and they hold no caption themselves.
GameObject& placed(eng::Engine& e, GameObject* parent, const std::string& name, Place p,
                   eng::Vec2 least = {0, 0}) {
    GameObject& g = e.create(name, parent);
    auto& r = g.addComponent<eng::UiRect>();
    r.anchor = p.anchor;
    r.offset = p.offset;
    r.size = p.size;
    r.minSize = least;
    return g;
}

// Whatever a finger presses is a whole target on every screen, and every caption keeps a line of
// the smallest size, with room for large text.
constexpr eng::Vec2 kTarget{eng::Canvas::kTargetCss, eng::Canvas::kTargetCss};
// Only the height has a floor; a width of 0 leaves the caption as narrow as its Place makes it.
constexpr eng::Vec2 kCaptionLine{0, eng::Canvas::kCaptionCss* eng::Canvas::kLargeTextScale * 1.2f};

}  // namespace

void upright(GameObject& g, Place p) {
    // An object without a UiRect is left as it is. A second call replaces the first spot.
    if (auto* r = g.getComponent<eng::UiRect>()) r->upright = eng::UiRect::Spot{p.anchor, p.offset, p.size};
}

void sounds(eng::Engine& e) {
    GameObject& g = e.create("UiSounds");
    auto& cues = g.addComponent<UiSounds>();
    // Each cue gets an AudioSource of its own on the shared object, so clip, length and volume are
    // set once and never swapped between cues.
    auto source = [&g](const char* clip, float length, float volume) {
        auto& s = g.addComponent<eng::AudioSource>();
        s.clip = clip;
        s.length = length;
        s.volume = volume;
        return eng::Ref<eng::AudioSource>(s);
    };
    cues.click = source("click", 0.05f, 0.6f);
    cues.purchase = source("purchase", 0.7f, 1);
    cues.locked = source("locked", 0.3f, 0.9f);
    cues.coin = source("coin", 0.4f, 0.8f);
}

void jingle(GameObject& panel, const char* clip, float length) {
    auto& s = panel.addComponent<eng::AudioSource>();
    s.clip = clip;
    s.length = length;
    s.playOnEnable = true;
    s.ignoreListenerVolume = true;
}

GameObject& canvas(eng::Engine& e, const std::string& name, int sortOrder) {
    GameObject& g = e.create(name);
    auto& c = g.addComponent<eng::Canvas>();
    c.sortOrder = sortOrder;
    c.textScale = largeText(e) ? kLargeText : 1.0f;
    return g;
}

// Without settings, or with any stored value but 1, captions keep their normal size.
bool largeText(eng::Engine& e) { return e.hasSettings() && e.settings().getInt(keys::largetext) == 1; }

// Needs an engine with settings: unlike largeText(), it goes to them without asking. The value is
// stored first, so canvases built later pick it up in canvas().
void setLargeText(eng::Engine& e, bool on) {
    e.settings().setInt(keys::largetext, on ? 1 : 0);
    for (eng::Component* c : e.components())
        if (auto* cv = dynamic_cast<eng::Canvas*>(c)) cv->textScale = on ? kLargeText : 1.0f;
}

GameObject& panel(eng::Engine& e, GameObject& parent, const std::string& name, Place p, eng::Color bg,
                  bool active) {
    GameObject& g = placed(e, &parent, name, p);
    // With an alpha of 0 no Image is added at all, so a plain holder has none to look up or
    // recolour.
    if (bg.a > 0) g.addComponent<eng::Image>().color = bg;
    g.setActive(active);
    return g;
}

eng::Button& button(eng::Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                    Place p, eng::WidgetStyle style, const std::string& handlerName,
                    std::function<void()> fn) {
    GameObject& g = placed(e, &parent, name, p, kTarget);
    auto& b = g.addComponent<eng::Button>();
    b.label = label;
    b.style = style;
    // A null `fn` leaves the button without listeners, the click cue included; a listener added
    // later by the caller brings no click with it.
    if (fn) {
        b.addListener(handlerName, std::move(fn));
        // Captures nothing, so buttons and sounds() can be built in either order.
        b.addListener("UiSounds.click", [] { UiSounds::cue(UiSounds::Cue::Click); });
    }
    return b;
}

eng::Text& text(eng::Engine& e, GameObject& parent, const std::string& name, const std::string& value,
                Place p, float fontSize, eng::Color color) {
    GameObject& g = placed(e, &parent, name, p, kCaptionLine);
    auto& t = g.addComponent<eng::Text>();
    t.text = value;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

eng::Image& image(eng::Engine& e, GameObject& parent, const std::string& name, const std::string& icon,
                  Place p, eng::Color color) {
    GameObject& g = placed(e, &parent, name, p);
    auto& i = g.addComponent<eng::Image>();
    i.icon = icon;
    i.color = color;
    return i;
}

eng::Slider& slider(eng::Engine& e, GameObject& parent, const std::string& name, float lo, float hi,
                    float value, Place p) {
    GameObject& g = placed(e, &parent, name, p, kTarget);
    auto& s = g.addComponent<eng::Slider>();
    s.minValue = lo;
    s.maxValue = hi;
    // Set after the bounds, so the value meets this slider's own range and not the default one.
    s.setValue(value);
    return s;
}

eng::Slider& meter(eng::Engine& e, GameObject& parent, const std::string& name, float hi, float value,
                   Place p) {
    // No finger-sized floor, unlike slider(): a thin bar may stay thin because it takes no input.
    GameObject& g = placed(e, &parent, name, p);
    auto& s = g.addComponent<eng::Slider>();
    s.maxValue = hi;
    s.setValue(value);
    s.interactable = false;
    return s;
}

eng::InputField& input(eng::Engine& e, GameObject& parent, const std::string& name,
                       const std::string& placeholder, Place p) {
    GameObject& g = placed(e, &parent, name, p, kTarget);
    auto& f = g.addComponent<eng::InputField>();
    f.placeholder = placeholder;
    // Dark on the field's light box: white captions would vanish into it.
    auto& t = text(e, g, "Text", "", Place{{0.5f, 0.5f}, {0, 0}, {-16, -8}}, 26, colors::ink);
    f.textComponent = t;
    return f;
}

}  // namespace content::ui
