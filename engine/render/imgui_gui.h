#pragma once
// The onGui() label overlay on screen: each GuiLabel is drawn with ImGui over the scene and widgets.
#include "engine/core/gui.h"

namespace eng::render {

class ImGuiGui : public Gui {
public:
    void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }
    void label(const GuiLabel& l) override;

private:
    int w_ = 1280, h_ = 720;
};

}  // namespace eng::render
