#include "engine/ui/widget_colors.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Deep enough that a white caption reads at 4.5:1 with the sheen on.
Color face(WidgetStyle s) {
    switch (s) {
        case WidgetStyle::Primary:
            return {1.0f, 0.62f, 0.05f, 1};
        case WidgetStyle::Danger:
            return {0.74f, 0.13f, 0.13f, 1};
        case WidgetStyle::Flat:
            // Dark glass: the 3D view behind it may be anything from the white track to the sky.
            return {0.05f, 0.08f, 0.16f, 0.66f};
        case WidgetStyle::Icon:
            return {0, 0, 0, 0};
        case WidgetStyle::Normal:
            break;
    }
    return {0.09f, 0.37f, 0.74f, 1};
}

}  // namespace

Color buttonFace(WidgetStyle style, bool interactable) {
    Color c = face(style);
    if (interactable) return c;
    float l = (c.r + c.g + c.b) / 3 * 0.45f;
    return {l, l, l, c.a};
}

Color buttonInk(WidgetStyle style, bool interactable) {
    if (!interactable) return {0.86f, 0.86f, 0.86f, 1};
    // The bright orange keeps its look with dark letters; white on it reads at only 2:1.
    if (style == WidgetStyle::Primary) return {0.07f, 0.08f, 0.14f, 1};
    return {1, 1, 1, 1};
}

Color blendOver(const Color& top, const Color& under) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

float relativeLuminance(const Color& c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrastRatio(const Color& a, const Color& b) {
    float la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace eng
