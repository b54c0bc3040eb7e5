#pragma once
// The immediate-mode label overlay that onGui() draws with. Headless, labels are only recorded.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct GuiStyle {
    int fontSize = 14;  ///< px
    Color color{1, 1, 1, 1};
    enum class Align { UpperLeft, UpperCenter, MiddleCenter } align = Align::UpperLeft;
};

struct GuiLabel {
    float x = 0, y = 0, w = 0, h = 0;  ///< px, from the top left
    std::string text;
    GuiStyle style;
};

class Gui {
public:
    virtual ~Gui() = default;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void label(const GuiLabel& l) = 0;
    virtual void beginFrame() {}
};

/// Keeps the labels of the last frame; the screen size is whatever the run says.
class RecordingGui : public Gui {
public:
    RecordingGui(int w, int h) : w_(w), h_(h) {}
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }
    void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    void label(const GuiLabel& l) override { labels_.push_back(l); }
    void beginFrame() override { labels_.clear(); }
    const std::vector<GuiLabel>& labels() const { return labels_; }

private:
    int w_, h_;
    std::vector<GuiLabel> labels_;
};

}  // namespace eng
