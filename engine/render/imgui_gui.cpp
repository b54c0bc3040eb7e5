#include "engine/render/imgui_gui.h"

#include <imgui.h>

#include "engine/render/icons.h"
#include "engine/render/ui_painter.h"

namespace eng::render {

void ImGuiGui::label(const GuiLabel& l) {
    // Labels change often (the frame-rate overlay); they stay out of the kept widget layer.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float w = l.w > 0 ? l.w : static_cast<float>(w_) - l.x;
    float h = l.h > 0 ? l.h : static_cast<float>(l.style.fontSize) * 1.4f;
    ScreenRect r{l.x, l.y, w, h};
    int align = l.style.align == GuiStyle::Align::UpperLeft ? 0 : 1;
    if (l.style.align == GuiStyle::Align::MiddleCenter) {
        drawText(dl, l.text, r, static_cast<float>(l.style.fontSize), toU32(l.style.color), align);
    } else {
        // Upper alignments sit at the top of the rect.
        ScreenRect top{r.x, r.y, r.w, static_cast<float>(l.style.fontSize) * 1.2f};
        drawText(dl, l.text, top, static_cast<float>(l.style.fontSize), toU32(l.style.color), align);
    }
}

}  // namespace eng::render
