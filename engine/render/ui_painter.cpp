#include "engine/render/ui_painter.h"

#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/render/icons.h"
#include "engine/ui/widget_colors.h"

namespace eng::render {

namespace {

// The font atlas owns it, so the pointer is good only as long as the atlas loadFonts() filled.
ImFont* gameFont = nullptr;  // large, drawn scaled down; null: ImGui's current font

// Averages the channels, scales by k and keeps alpha: the orange of Primary at k = 0.55 becomes
// 1.67 / 3 * 0.55, about 0.31.
Color grey(const Color& c, float k) {
    float l = (c.r + c.g + c.b) / 3 * k;
    return {l, l, l, c.a};
}

ImVec2 lo(const ScreenRect& r) { return {r.x, r.y}; }
ImVec2 hi(const ScreenRect& r) { return {r.x + r.w, r.y + r.h}; }

// Looks at direct children only and skips inactive ones; with such a child the button's own label
// is left out, so the caption does not appear twice.
bool hasTextChild(const GameObject& g) {
    for (Transform* t : g.transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().getComponent<Text>()) return true;
    return false;
}

void drawImage(ImDrawList* dl, const Image& img, const ScreenRect& r, float s) {
    if (img.color.a <= 0.001f) return;
    ImU32 col = toU32(img.color);
    float minSide = std::min(r.w, r.h);
    switch (img.fill) {
        case Image::Fill::Radial: {
            // A ring filling clockwise from the top.
            ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
            // A stroke is centred on its path, so the radius gives up half the thickness: a side
            // of 100 has thickness 14 and radius 43, and the ring ends at 50.
            float thick = std::max(3.0f, minSide * 0.14f), rad = minSide / 2 - thick / 2;
            dl->AddCircle(c, rad, toU32(scaled(img.color, 0.3f, 0.5f)), 48, thick);
            if (img.fillAmount() > 0) {
                // ImGui measures angles from the right with y pointing down, so -90 degrees is the
                // top and growing angles run clockwise.
                float a0 = -3.14159265f / 2;
                dl->PathArcTo(c, rad, a0, a0 + img.fillAmount() * 2 * 3.14159265f, 48);
                dl->PathStroke(col, 0, thick);
            }
            break;
        }
        case Image::Fill::Horizontal: {
            float round = std::min(r.h / 2, 10 * s);
            dl->AddRectFilled(lo(r), hi(r), toU32(scaled(img.color, 0.25f, 0.6f)), round);
            if (img.fillAmount() > 0)
                dl->AddRectFilled(lo(r), {r.x + r.w * img.fillAmount(), r.y + r.h}, col, round);
            break;
        }
        case Image::Fill::None:
            // Here the icon is the picture itself, with a plain rounded box when there is none or
            // drawIcon() returns false. The return skips the inset icon below, which belongs to
            // the two gauges.
            if (img.icon.empty() || !drawIcon(dl, img.icon, lo(r), hi(r), img.color, img.turn))
                dl->AddRectFilled(lo(r), hi(r), col, std::min(minSide / 2, 14 * s));
            return;
    }
    if (!img.icon.empty()) {
        float in = minSide * 0.22f;
        drawIcon(dl, img.icon, {r.x + in, r.y + in}, {r.x + r.w - in, r.y + r.h - in}, img.color);
    }
}

void drawButton(ImDrawList* dl, const Button& b, const ScreenRect& r, float s, float textScale,
                bool pressed) {
    Color c = buttonFace(b.style, b.interactable);
    if (pressed) c = scaled(c, 0.8f);
    float round = std::min(r.h * 0.35f, 26 * s);
    if (c.a > 0) {
        float drop = std::max(2.0f, 4 * s);
        dl->AddRectFilled({r.x, r.y + drop}, {r.x + r.w, r.y + r.h + drop}, IM_COL32(0, 0, 0, 90), round);
        dl->AddRectFilled(lo(r), hi(r), toU32(c), round);
        if (c.a > 0.5f)
            dl->AddRectFilled(lo(r), {r.x + r.w, r.y + r.h * 0.45f}, toU32({1, 1, 1, kButtonSheen}), round,
                              ImDrawFlags_RoundCornersTop);
    }
    ButtonParts parts = buttonParts(b, r, s, textScale);
    if (parts.lock.w > 0) drawIcon(dl, "lock", lo(parts.lock), hi(parts.lock), {1, 1, 1, 0.9f});
    if (parts.label.w > 0)
        drawText(dl, b.label, parts.label, parts.labelSize, toU32(buttonInk(b.style, b.interactable)), 1,
                 roomToGrow(textScale), 0, captionFloor(textScale));
}

void drawSlider(ImDrawList* dl, const Slider& sl, const ScreenRect& r, float s) {
    float span = sl.maxValue - sl.minValue;
    // Equal limits give 0 instead of a division by zero. Reversed limits work too: from 10 to 0, a
    // value of 2.5 gives -7.5 / -10 = 0.75.
    float t = span != 0 ? std::clamp((sl.value() - sl.minValue) / span, 0.0f, 1.0f) : 0.0f;
    float barH = std::max(6.0f, r.h * 0.35f), y = r.y + (r.h - barH) / 2;
    Color fill = sl.interactable ? Color{1.0f, 0.62f, 0.05f, 1} : Color{0.55f, 0.55f, 0.55f, 1};
    dl->AddRectFilled({r.x, y}, {r.x + r.w, y + barH}, IM_COL32(20, 24, 40, 200), barH / 2);
    if (t > 0) dl->AddRectFilled({r.x, y}, {r.x + r.w * t, y + barH}, toU32(fill), barH / 2);
    if (sl.interactable)
        dl->AddCircleFilled({r.x + r.w * t, r.y + r.h / 2}, std::max(barH * 0.9f, 8 * s),
                            IM_COL32(255, 255, 255, 255), 20);
}

void drawInputBox(ImDrawList* dl, const InputField& f, const ScreenRect& r, float s, float textScale,
                  bool focused, double now) {
    float round = std::min(r.h * 0.3f, 14 * s);
    dl->AddRectFilled(lo(r), hi(r), toU32(kInputFace), round);
    dl->AddRect(lo(r), hi(r), focused ? IM_COL32(255, 158, 13, 255) : IM_COL32(40, 60, 110, 200), round, 0,
                focused ? std::max(2.0f, 3 * s) : std::max(1.0f, 1.5f * s));
    Text* shown = f.textComponent.get();
    float size = Canvas::captionPx(shown ? shown->fontSize : 26, s) * textScale;
    ScreenRect inner{r.x + 8 * s, r.y, r.w - 16 * s, r.h};
    if (f.text().empty() && !f.placeholder.empty())
        drawText(dl, f.placeholder, inner, size, toU32(kPlaceholderInk), 1, roomToGrow(textScale), 0,
                 captionFloor(textScale));
    if (focused && std::fmod(now, 1.0) < 0.55) {
        // After the text as its Text draws it: fitted, or cut to its end.
        float x = r.x + r.w / 2;
        if (!f.text().empty())
            x += placeText(f.text(), inner, size, 1, roomToGrow(textScale), textFloor(size, textScale), true)
                     .bounds.w /
                 2;
        dl->AddLine({x + 2, r.y + r.h * 0.2f}, {x + 2, r.y + r.h * 0.8f}, IM_COL32(20, 20, 30, 255),
                    std::max(1.5f, 2 * s));
    }
}

}  // namespace

ButtonParts buttonParts(const Button& b, const ScreenRect& r, float s, float textScale) {
    ButtonParts out;
    bool label = !b.label.empty() && !hasTextChild(b.gameObject());
    float pad = std::min(r.w, r.h) * 0.08f;
    out.label = {r.x + pad, r.y, std::max(r.w - 2 * pad, 0.0f), r.h};
    out.labelSize = Canvas::captionPx(std::min(r.h * 0.45f, 64.0f * std::max(s, 0.5f)), 1) * textScale;
    if (!b.interactable) {
        if (!label) {
            float side = std::min(r.h * 0.5f, r.w * 0.4f);
            out.lock = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
        } else if (r.h >= r.w * 0.6f) {
            // A tall card: the padlock above its caption.
            float side = std::min(r.h * 0.3f, r.w * 0.4f);
            out.lock = {r.x + (r.w - side) / 2, r.y + r.h * 0.1f, side, side};
            out.label.y = out.lock.y + side + r.h * 0.03f;
            out.label.h = r.h * 0.25f;
            // Asked for at the size of that line, so the caption is not squeezed down to it.
            out.labelSize = std::min(out.labelSize, out.label.h * 0.8f * textScale);
        } else {
            // A wide button: the padlock at the right end, the caption in what is left.
            float side = std::min(r.h * 0.5f, r.w * 0.4f);
            out.lock = {r.x + r.w - side * 1.3f, r.y + (r.h - side) / 2, side, side};
            out.label.w = std::max(out.lock.x - out.label.x - pad * 0.5f, 0.0f);
            if (out.label.w < r.w * 0.3f) out.label.w = 0;  // no room for a caption worth reading
        }
    }
    if (!label) out.label.w = 0;
    return out;
}

void UiPainter::loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->AddFontDefault();  // small font for tools (inspector)
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
    for (const char* path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        // The letters of names typed in Europe's and Vietnam's Latin alphabets, Greek and Cyrillic
        // show as typed. Each range costs atlas room and start-up time at this size; a name field
        // leaves out what is not here (Chinese, Japanese, emoji) rather than show "?".
        static const ImWchar ranges[] = {
            0x0020, 0x00FF,  // Basic Latin, Latin-1
            0x0100, 0x017F,  // Latin Extended-A: Polish, Czech, Turkish, Baltic, Hungarian ...
            0x0218, 0x021B,  // Romanian's comma below
            0x0370, 0x03FF,  // Greek
            0x0400, 0x052F,  // Cyrillic
            0x1EA0, 0x1EF9,  // Vietnamese
            0x2013, 0x2026,  // dashes, quotes, the ellipsis
            0,
        };
        if ((gameFont = io.Fonts->AddFontFromFileTTF(path, 48.0f, &cfg, ranges))) return;
    }
    // No system font: ImGui's own, rasterised big so it scales down cleanly.
    ImFontConfig cfg;
    cfg.SizePixels = 39;
    gameFont = io.Fonts->AddFontDefault(&cfg);
}

float roomToGrow(float textScale) {
    return textScale > 0 ? std::max(1.0f, Canvas::kLargeTextScale / textScale) : 1.0f;
}

float captionFloor(float textScale) { return Canvas::captionPx(0, 1) * std::max(textScale, 0.0f); }

float textFloor(float size, float textScale) {
    return std::max(captionFloor(textScale), kTextLeastShare * size);
}

namespace {

/// `text` cut short with "..." to at most `width` px at `size`, whole code points kept: its start,
/// or with `keepEnd` its end (a field being typed in shows what is typed).
std::string cutToFit(ImFont* font, const std::string& text, float size, float width, bool keepEnd) {
    auto lead = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80; };
    auto fits = [&](const std::string& t) {
        return font->CalcTextSizeA(size, FLT_MAX, 0, t.c_str()).x <= width;
    };
    std::string best = "...";
    if (keepEnd) {
        for (std::size_t at = text.size(); at > 0;) {
            do --at;
            while (at > 0 && !lead(at));
            std::string tried = "..." + text.substr(at);
            if (!fits(tried)) break;
            best = std::move(tried);
        }
    } else {
        for (std::size_t at = 0; at < text.size();) {
            do ++at;
            while (at < text.size() && !lead(at));
            std::string tried = text.substr(0, at) + "...";
            if (!fits(tried)) break;
            best = std::move(tried);
        }
    }
    return best;
}

}  // namespace

TextPlace placeText(const std::string& text, const ScreenRect& r, float size, int align, float grow,
                    float least, bool keepEnd) {
    TextPlace out{{r.x, r.y, 0, 0}, size, {}};
    if (text.empty() || size <= 0) return out;
    ImFont* font = gameFont ? gameFont : ImGui::GetFont();
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    // Too long or too tall for its widget: drawn smaller, never past the widget's edges. Fitted
    // as if `grow` times larger, so that large text on the same widget is larger still.
    grow = std::max(grow, 1.0f);
    float k = 1;
    if (ts.x * grow > r.w) k = std::min(k, std::max(r.w, 0.0f) / (ts.x * grow));
    if (ts.y * grow > r.h) k = std::min(k, std::max(r.h, 0.0f) / (ts.y * grow));
    if (k < 1) {
        out.size = size * k * 0.98f;
        // Past reading size: kept there, and a text too long for it cut short (a long name). A
        // number (no letters) shrinks on: a cut would show a different one.
        const bool words = std::any_of(text.begin(), text.end(), [](char ch) {
            auto c = static_cast<unsigned char>(ch);
            return c >= 0x80 || std::isalpha(c);
        });
        if (const float floor = std::min(least, size); words && out.size < floor) {
            out.size = floor;
            if (font->CalcTextSizeA(floor, FLT_MAX, 0, text.c_str()).x * grow > r.w) {
                out.cut = cutToFit(font, text, floor, r.w / grow, keepEnd);
                ts = font->CalcTextSizeA(floor, FLT_MAX, 0, out.cut.c_str());
            }
        }
        if (out.cut.empty()) ts = font->CalcTextSizeA(out.size, FLT_MAX, 0, text.c_str());
    }
    float x = align == 0 ? r.x : align == 1 ? r.x + (r.w - ts.x) / 2 : r.x + r.w - ts.x;
    float y = r.y + (r.h - ts.y) / 2;
    out.bounds = {x, y, ts.x, ts.y};
    return out;
}

float drawText(ImDrawList* dl, const std::string& text, const ScreenRect& r, float size, ImU32 col, int align,
               float grow, ImU32 outline, float least, bool keepEnd) {
    TextPlace p = placeText(text, r, size, align, grow, least, keepEnd);
    if (text.empty() || p.size <= 0.5f) return p.bounds.x;
    const char* shown = p.cut.empty() ? text.c_str() : p.cut.c_str();
    ImFont* font = gameFont ? gameFont : ImGui::GetFont();
    float x = p.bounds.x, y = p.bounds.y;
    if (outline & IM_COL32_A_MASK) {
        float d = std::max(1.0f, std::round(p.size * 0.05f));
        const float ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto& o : ring)
            dl->AddText(font, p.size, {std::round(x) + o[0] * d, std::round(y) + o[1] * d}, outline, shown);
    } else {
        dl->AddText(font, p.size, {std::round(x + p.size * 0.04f), std::round(y + p.size * 0.06f)},
                    IM_COL32(0, 0, 0, 70), shown);
    }
    dl->AddText(font, p.size, {std::round(x), std::round(y)}, col, shown);
    return x + p.bounds.w;
}

bool UiPainter::pointer(Engine& e, Vec2 pos, bool held, float w, float h) {
    return e.pointers().update(e, kMousePointer, pos, held, w, h);
}

void UiPainter::cancel(Engine& e) { e.pointers().cancel(e, kMousePointer); }

namespace {

/// The focused field when it still takes typing; a hidden or locked one loses the focus.
InputField* typingField(UiPointers& p) {
    InputField* f = p.focused();
    if (f && (!f->interactable || !f->isActiveAndEnabled())) {
        p.clearFocus();
        return nullptr;
    }
    return f;
}

/// `utf8` appended to `s` without control characters (a pasted line break, a tab), nor characters
/// the game's font has no picture of (they would show as "?": Chinese, Japanese, emoji). Returns
/// how many of those were left out. Without a font (headless) every character is kept.
int appendPrintable(std::string& s, const std::string& utf8) {
    // The font of the living ImGui context, once its atlas is built (a window opens it).
    const ImFont* font =
        ImGui::GetCurrentContext() && gameFont && !gameFont->Glyphs.empty() ? gameFont : nullptr;
    int refused = 0;
    for (const char *at = utf8.c_str(), *end = at + utf8.size(); at < end;) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, at, end);
        if (n <= 0) break;
        if (c >= 0x20 && c != 0x7f) {
            if (font && (c > IM_UNICODE_CODEPOINT_MAX || !font->FindGlyphNoFallback(static_cast<ImWchar>(c))))
                ++refused;
            else
                s.append(at, static_cast<std::size_t>(n));
        }
        at += n;
    }
    return refused;
}

void refused(Engine& e, InputField& f, int n) {
    if (n <= 0 || !f.onRefused) return;
    auto fn = f.onRefused;
    e.guard(&f, "onRefused", fn);
}

}  // namespace

void UiPainter::type(Engine& e, const std::string& utf8, int backspaces, bool enter, bool escape) {
    UiPointers& p = e.pointers();
    InputField* f = typingField(p);
    if (!f) return;
    std::string s = f->text();
    const int left = appendPrintable(s, utf8);
    for (int i = 0; i < backspaces && !s.empty(); ++i) {
        // Drop one whole UTF-8 character.
        std::size_t cut = s.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    if (s != f->text()) f->setText(s);
    refused(e, *f, left);
    if (enter)
        submit(e);
    else if (escape)
        p.clearFocus();
}

void UiPainter::submit(Engine& e) {
    UiPointers& p = e.pointers();
    InputField* f = typingField(p);
    if (!f) return;
    p.clearFocus();
    if (f->onSubmit) {
        auto fn = f->onSubmit;  // it may hide or replace the field
        e.guard(f, "onSubmit", fn);
    }
}

std::string UiPainter::retype(Engine& e, const std::string& utf8) {
    InputField* f = typingField(e.pointers());
    if (!f) return "";
    std::string s;
    const int left = appendPrintable(s, utf8);
    if (s != f->text()) f->setText(s);
    refused(e, *f, left);
    return f->text();
}

void UiPainter::draw(Engine& e, float w, float h, ImDrawList* dl) {
    if (!dl) dl = ImGui::GetBackgroundDrawList();
    float scale = Canvas::scaleFor(w, h);
    double now = e.time().unscaledTime;
    const UiPointers& p = e.pointers();
    for (const Item& it : UiPointers::layout(e, w, h)) drawItem(dl, p, it, scale, now);
}

void UiPainter::drawItem(ImDrawList* dl, const UiPointers& p, const Item& it, float s, double now) {
    GameObject& g = *it.object;
    const ScreenRect& r = it.rect;
    auto* button = g.getComponent<Button>();
    bool iconButton = button && button->style == WidgetStyle::Icon;
    if (auto* img = g.getComponent<Image>(); img && img->enabled()) {
        if (iconButton && !button->interactable) {
            Image dimmed = *img;
            dimmed.color = grey(img->color, 0.6f);
            drawImage(dl, dimmed, r, s);
        } else {
            drawImage(dl, *img, r, s);
        }
    }
    if (button && button->enabled()) drawButton(dl, *button, r, s, it.textScale, p.pressed(button));
    if (auto* sl = g.getComponent<Slider>(); sl && sl->enabled()) drawSlider(dl, *sl, r, s);
    if (auto* f = g.getComponent<InputField>(); f && f->enabled())
        drawInputBox(dl, *f, r, s, it.textScale, p.focused() == f, now);
    if (auto* t = g.getComponent<Text>(); t && t->enabled()) {
        // The text of the field being typed in keeps its end in sight when it is cut short.
        const InputField* typing = p.focused();
        const float size = Canvas::captionPx(t->fontSize, s) * it.textScale;
        drawText(dl, t->text, r, size, toU32(t->color),
                 t->align == Text::Align::Left     ? 0
                 : t->align == Text::Align::Center ? 1
                                                   : 2,
                 roomToGrow(it.textScale), t->outline.a > 0 ? toU32(t->outline) : 0,
                 textFloor(size, it.textScale), typing && typing->textComponent.get() == t);
    }
}

}  // namespace eng::render
