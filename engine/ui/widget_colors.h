#pragma once
// The colours widgets are drawn in, kept apart from the drawing so that the headless tests can
// check every caption against what is behind it (WCAG's contrast ratio, 4.5:1 for text).
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace eng {

/// The face of a button of `style`; a button that cannot be pressed is drawn in grey.
Color buttonFace(WidgetStyle style, bool interactable);
/// The caption on that face.
Color buttonInk(WidgetStyle style, bool interactable);
/// The sheen laid over the upper part of an opaque face, white at this alpha.
inline constexpr float kButtonSheen = 24.0f / 255.0f;
/// A text field's light box and the hint shown in it while it is empty.
inline constexpr Color kInputFace{250 / 255.0f, 250 / 255.0f, 252 / 255.0f, 240 / 255.0f};
inline constexpr Color kPlaceholderInk{96 / 255.0f, 98 / 255.0f, 110 / 255.0f, 1};

/// `top` laid over the opaque `under` at top's alpha (blending as the screen does).
Color blendOver(const Color& top, const Color& under);
/// WCAG relative luminance of an sRGB colour (alpha ignored), 0..1.
float relativeLuminance(const Color& c);
/// WCAG contrast ratio of two opaque colours, 1..21.
float contrastRatio(const Color& a, const Color& b);

}  // namespace eng
