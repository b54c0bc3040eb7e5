#pragma once
// UI widgets. Each is a component on an object with a UiRect; widgets under an active Canvas are
// drawn (windowed build) and can be clicked. Headless code clicks them directly.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace eng {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  ///< px from the top left
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

/// Placement inside the parent's rectangle, in reference pixels. The centre sits at parent origin +
/// anchor × parent size + offset; a size of 0 or less on an axis stretches to the parent's size
/// plus that amount. A widget right under a canvas is placed on the whole screen.
class UiRect : public Behaviour<UiRect> {
public:
    static constexpr const char* kName = "UiRect";
    struct Spot {
        Vec2 anchor{0.5f, 0.5f};
        Vec2 offset{0, 0};
        Vec2 size{100, 40};
    };
    Vec2 anchor{0.5f, 0.5f};  ///< 0..1 of the parent, from the top left
    Vec2 offset{0, 0};        ///< px
    Vec2 size{100, 40};       ///< px
    /// Where it goes instead on an upright canvas (a phone held upright), when set.
    std::optional<Spot> upright;
    /// The least it is drawn at on any screen, in CSS px (Canvas::pixelsPerCss): a finger's target
    /// or a caption's line stays that big on a small phone, grown about its centre.
    Vec2 minSize{0, 0};
    /// Rectangle on a screen of w × h px.
    ScreenRect screenRect(float w, float h) const;
    /// In reference px, on a canvas of `canvas` reference px (Canvas::sizeFor), with `refPerCss`
    /// reference px to a CSS px for minSize (0: sizes as set).
    ScreenRect referenceRect(Vec2 canvas = {1280, 720}, float refPerCss = 0) const;
};

/// Marks the root of a UI; its rect is the whole screen. Widgets are laid out in reference pixels
/// scaled by the smaller of w / 1280 and h / 720, and the canvas stretches the other way to fill the
/// screen: on a 20:9 phone it is wider than 1280, on 800x480 taller than 720, never smaller than
/// 1280 x 720. So what fits on 1280 x 720 fits on every screen, and a widget anchored to an edge or
/// a corner stays at that edge or corner of the real screen. A screen taller than wide (a phone
/// held upright) gets an upright canvas of 720 x 1280 or more the same way, and the widgets with an
/// upright spot go there.
class Canvas : public Behaviour<Canvas> {
public:
    static constexpr const char* kName = "Canvas";
    static constexpr float kRefWidth = 1280, kRefHeight = 720;
    static constexpr float kLargeTextScale = 1.25f;  ///< the players' large text setting
    /// A finger's target: 48 CSS px, about 9 mm, on its short side.
    static constexpr float kTargetCss = 48;
    /// The smallest caption, in CSS px.
    static constexpr float kCaptionCss = 12;
    int sortOrder = 0;
    float textScale = 1;  ///< every caption under it drawn this much larger (1 or kLargeTextScale)
    /// Screen px per reference px on a w × h screen.
    static float scaleFor(float w, float h);
    /// The canvas in reference px on a w × h screen: 1280 x 720 or more (720 x 1280 upright).
    static Vec2 sizeFor(float w, float h);
    static bool upright(float w, float h) { return h > w; }
    /// Screen px to a CSS px (the browser's device pixel ratio over its layout px; a desktop's
    /// display scale): 1 unless the front end says otherwise; kept within 0.25..8.
    static float pixelsPerCss();
    static void setPixelsPerCss(float ratio);
    /// A caption's size in screen px for `fontSize` reference px at canvas scale `s`: never under
    /// kCaptionCss.
    static float captionPx(float fontSize, float s);
};

enum class WidgetStyle { Normal, Primary, Danger, Flat, Icon };

class Text : public Behaviour<Text> {
public:
    static constexpr const char* kName = "Text";
    std::string text;
    float fontSize = 28;  ///< reference px
    Color color{1, 1, 1, 1};
    /// Drawn around every letter when it has alpha, so a caption over the 3D view reads on any
    /// background behind it.
    Color outline{0, 0, 0, 0};
    enum class Align { Left, Center, Right } align = Align::Center;
    void describe(Describer& d) override {
        d.field("text", text);
        d.field("fontSize", fontSize);
    }
};

class Image : public Behaviour<Image> {
public:
    static constexpr const char* kName = "Image";
    Color color{1, 1, 1, 1};
    std::string icon;  ///< a named picture the renderer draws ("lock", "coin", "avatar3", ...)
    float turn = 0;    ///< degrees clockwise on screen, for pictures that turn (the steering wheel)
    enum class Fill { None, Horizontal, Radial } fill = Fill::None;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);
    void describe(Describer& d) override {
        d.field("icon", icon);
        d.number("fillAmount", fillAmount_);
    }

private:
    float fillAmount_ = 1.0f;  ///< 0..1
};

class Button : public Behaviour<Button> {
public:
    static constexpr const char* kName = "Button";
    struct Handler {
        std::string name;  ///< "ZireHCI.OnPlay", for the report and the inspector
        std::function<void()> fn;
    };
    bool interactable = true;
    std::string label;  ///< drawn on the button when it has no Text child
    WidgetStyle style = WidgetStyle::Normal;
    std::vector<Handler> onClick;
    /// Also called when the button is released (a held on-screen pedal); may be empty.
    std::function<void(bool)> onHold;
    /// Called instead of the handlers when a shown button that is not interactable is clicked, so
    /// a locked one can say why; may be empty.
    std::function<void()> onRefused;

    void addListener(std::string name, std::function<void()> fn) {
        onClick.push_back({std::move(name), std::move(fn)});
    }
    /// Runs the handlers when the button is active in the hierarchy, enabled and interactable;
    /// runs onRefused when it is active and enabled but not interactable.
    bool click();
    bool clickable() const { return isActiveAndEnabled() && interactable; }
    void describe(Describer& d) override {
        d.field("interactable", interactable);
        d.field("label", label);
        d.handler("click", [this] { click(); });
    }
};

class Slider : public Behaviour<Slider> {
public:
    static constexpr const char* kName = "Slider";
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    float value() const { return value_; }
    void setValue(float v);  ///< clamped to the range
    std::function<void(float)> onValueChanged;
    void describe(Describer& d) override {
        d.field("minValue", minValue);
        d.field("maxValue", maxValue);
        d.number("value", value_);
        d.field("interactable", interactable);
    }

private:
    float value_ = 0;
};

class InputField : public Behaviour<InputField> {
public:
    static constexpr const char* kName = "InputField";
    Ref<Text> textComponent;  ///< shows what was typed
    std::string placeholder;
    int characterLimit = 0;  ///< characters (code points), 0: no limit
    bool interactable = true;
    std::function<void()> onSubmit;   ///< Return (a phone keyboard's Done) in it: a prompt's OK
    std::function<void()> onRefused;  ///< typed characters the game cannot draw were left out
    const std::string& text() const { return text_; }
    /// As if typed: the shown text follows.
    void setText(const std::string& s);
    void describe(Describer& d) override {
        d.field("textComponent", textComponent);
        d.text("text", text_);
        d.field("placeholder", placeholder);
    }

private:
    std::string text_;
};

}  // namespace eng
