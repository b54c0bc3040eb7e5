#pragma once
// The windowed game around an engine: the window, the scene renderer, the widgets on screen, the
// onGui label overlay and the sound device, run one frame at a time with the real step passed in.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/graphics/quality.h"
#include "engine/platform/window.h"
#include "engine/render/imgui_gui.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_painter.h"

namespace eng::platform {

class FrontEnd {
public:
    struct Config {
        WindowConfig window;
        bool audio = true;
        render::Renderer::Settings renderer;
        /// The stored int that holds the player's quality choice (eng::QualityChoice: 0 automatic,
        /// else a fixed step); empty: always automatic.
        std::string qualityKey;
    };
    /// Null, with the reason in `error`, when no window can be opened. Hooks itself into `e`
    /// (drawHook, gui, audio backend) until destroyed.
    static std::unique_ptr<FrontEnd> open(Engine& e, const Config& config, std::string* error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    /// One frame of `realDt` seconds: events, pointer and typing, engine.tick, overlays, then the
    /// picture (shown unless `show` is false, e.g. to read it back first). A shown picture after
    /// the first is swapped in when the next frame starts drawing (the rasteriser finishes it
    /// meanwhile); the back buffer holds it until then. False once the window was closed or the
    /// game quit.
    bool frame(double realDt, bool show = true);
    /// Shows the picture in the back buffer now.
    void present() {
        pending_ = false;
        window_->present();
    }

    Window& window() { return *window_; }
    render::Renderer& renderer() { return *renderer_; }
    render::UiPainter& ui() { return ui_; }
    /// The automatic quality choice; its step is the one drawn while the player chose automatic.
    const AutoQuality& autoQuality() const { return auto_; }

    /// Drawn with ImGui after the scene, the widgets and the labels (ads, inspector).
    std::function<void()> drawOverlay;
    /// Sees the pointer first (logical px); returning true keeps it from the widgets and the game.
    std::function<bool(Vec2 pos, bool held)> overlayPointer;

private:
    FrontEnd(Engine& e) : engine_(e) {}
    /// Swaps in the last frame's picture if it is still waiting.
    void showPending();
    /// The step the next picture is drawn at: the player's, or the automatic one after `realDt`.
    void chooseQuality(double realDt);

    Engine& engine_;
    std::string qualityKey_;
    AutoQuality auto_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<render::Renderer> renderer_;
    render::UiPainter ui_;
    render::ImGuiGui gui_;
    Vec2 lastPointer_{0, 0};
    std::map<int, Vec2> freeFingers_;  ///< fingers down on no widget, px
    bool pending_ = false;             ///< the back buffer holds a finished picture not yet shown
    bool shownOnce_ = false;           ///< the first picture has been shown
};

/// UTF-8 of ImGui's queued characters.
std::string utf8(const ImVector<ImWchar>& chars);

}  // namespace eng::platform
