#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/utf8.h"

namespace eng {

ScreenRect UiRect::referenceRect(Vec2 canvas) const {
    ScreenRect parent{0, 0, canvas.x, canvas.y};
    if (GameObject* p = gameObject().parent())
        if (!p->getComponent<Canvas>())
            if (auto* pr = p->getComponent<UiRect>()) parent = pr->referenceRect(canvas);
    float w = size.x > 0 ? size.x : parent.w + size.x;
    float h = size.y > 0 ? size.y : parent.h + size.y;
    float cx = parent.x + anchor.x * parent.w + offset.x;
    float cy = parent.y + anchor.y * parent.h + offset.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

float Canvas::scaleFor(float w, float h) { return std::min(w / kRefWidth, h / kRefHeight); }

Vec2 Canvas::sizeFor(float w, float h) {
    float s = scaleFor(w, h);
    if (!(s > 0)) return {kRefWidth, kRefHeight};
    return {std::max(kRefWidth, w / s), std::max(kRefHeight, h / s)};
}

ScreenRect UiRect::screenRect(float w, float h) const {
    float s = Canvas::scaleFor(w, h);
    if (!(s > 0)) return {0, 0, 0, 0};
    ScreenRect r = referenceRect(Canvas::sizeFor(w, h));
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
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float nv = std::clamp(v, lo, hi);
    if (nv == value_) return;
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
