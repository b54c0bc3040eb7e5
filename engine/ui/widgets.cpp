/*
 * Places widgets on the screen and carries out clicks, slider changes and text edits. Layout runs
 * in reference px: the screen size gives a canvas size and a scale, each rectangle is resolved
 * from its parent's, and the result is multiplied by the scale. One pixel ratio shared by all
 * canvases feeds the minimum sizes and caption sizes.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/utf8.h"

namespace eng {

namespace {
float pixelsPerCss_ = 1;

Vec2 reference(float w, float h) {
    return Canvas::upright(w, h) ? Vec2{Canvas::kRefHeight, Canvas::kRefWidth}
                                 : Vec2{Canvas::kRefWidth, Canvas::kRefHeight};
}
}  // namespace

ScreenRect UiRect::referenceRect(Vec2 canvas, float refPerCss) const {
    ScreenRect parent{0, 0, canvas.x, canvas.y};
    // Only the direct parent counts: if it carries a Canvas or lacks a UiRect, the whole canvas is
    // the parent rectangle.
    if (GameObject* p = gameObject().parent())
        if (!p->getComponent<Canvas>())
            if (auto* pr = p->getComponent<UiRect>()) parent = pr->referenceRect(canvas, refPerCss);
    const Spot at = upright && canvas.y > canvas.x ? *upright : Spot{anchor, offset, size};
    // In a parent 400 wide, a size of -40 gives 360 and 0 gives 400.
    float w = at.size.x > 0 ? at.size.x : parent.w + at.size.x;
    float h = at.size.y > 0 ? at.size.y : parent.h + at.size.y;
    w = std::max(w, minSize.x * refPerCss);
    h = std::max(h, minSize.y * refPerCss);
    float cx = parent.x + at.anchor.x * parent.w + at.offset.x;
    float cy = parent.y + at.anchor.y * parent.h + at.offset.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

float Canvas::scaleFor(float w, float h) {
    Vec2 ref = reference(w, h);
    return std::min(w / ref.x, h / ref.y);
}

Vec2 Canvas::sizeFor(float w, float h) {
    Vec2 ref = reference(w, h);
    float s = scaleFor(w, h);
    if (!(s > 0)) return ref;
    // 800 x 480 has scale 0.625, so the canvas is 1280 x 768.
    return {std::max(ref.x, w / s), std::max(ref.y, h / s)};
}

float Canvas::pixelsPerCss() { return pixelsPerCss_; }

void Canvas::setPixelsPerCss(float ratio) {
    // Clamping alone would let NaN through.
    pixelsPerCss_ = std::isfinite(ratio) ? std::clamp(ratio, 0.25f, 8.0f) : 1.0f;
}

float Canvas::captionPx(float fontSize, float s) {
    return std::max(fontSize * s, kCaptionCss * pixelsPerCss_);
}

ScreenRect UiRect::screenRect(float w, float h) const {
    float s = Canvas::scaleFor(w, h);
    if (!(s > 0)) return {0, 0, 0, 0};
    // Screen px per CSS px over screen px per reference px: ratio 2 at scale 0.5 gives 4, so a 48
    // CSS px minimum is 192 reference px, or 96 on screen.
    ScreenRect r = referenceRect(Canvas::sizeFor(w, h), Canvas::pixelsPerCss() / s);
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

void Image::setFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

bool Button::click() {
    if (!clickable()) {
        if (isActiveAndEnabled() && onRefused) {
            auto fn = onRefused;  // it may replace itself
            engine().guard(this, "onRefused", fn);
        }
        return false;
    }
    if (RunTap* tap = engine().runTap()) tap->clicked(*this);
    // A handler may hide or rebuild the panel holding this button; run from a copy.
    auto handlers = onClick;
    for (auto& h : handlers) engine().guard(this, h.name.empty() ? "onClick" : h.name.c_str(), h.fn);
    return true;
}

void Slider::setValue(float v) {
    // The ends may be set in reverse; std::clamp needs them ordered.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float nv = std::clamp(v, lo, hi);
    if (nv == value_) return;
    // Stored before the callback, so a handler that sets the same value again returns early
    // instead of recursing.
    value_ = nv;
    if (onValueChanged) onValueChanged(value_);
}

void InputField::setText(const std::string& s) {
    text_ = s;
    // The limit counts characters, so a name in Cyrillic or with emoji gets as many as one in Latin
    // letters, and a cut never leaves half a UTF-8 sequence.
    if (characterLimit > 0) text_.resize(utf8::prefixBytes(text_, static_cast<std::size_t>(characterLimit)));
    if (auto* t = textComponent.get()) t->text = text_;
}

}  // namespace eng
