#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy), Dear ImGui on top,
// device events turned into eng::Input (keys, mouse and touch, gamepads with hot-plug).
//
// No display: open() refuses with a one-line reason rather than falling back to SDL's offscreen
// driver, so a windowed run without a screen never pretends to show something. Under Xvfb there
// is a real X window.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"

struct SDL_Window;
union SDL_Event;

namespace eng::render {
class UiLayerCache;
}

namespace eng::platform {

struct WindowConfig {
    int width = 1280, height = 720;  ///< logical px
    std::string title = "Skyway Stunts";
    bool vsync = true;
    bool hidden = false;  ///< for tests and benchmarks
};

/// One finger's report: pressed or moved (held) or lifted, at 0..1 of the window.
struct FingerEvent {
    int id = 0;  ///< 0, 1, 2, ... : the lowest number free when the finger went down
    Vec2 at{0, 0};
    bool held = false;
};

/// What the player did with the window in one pump of events.
struct FrameEvents {
    bool quit = false;
    std::vector<FingerEvent> fingers;  ///< in the order they happened
    /// Where the mouse was last seen this frame (window pixels), from the mouse's own events.
    std::optional<Vec2> mouse;
};

class Window {
public:
    /// Null, with the reason in `error`, when there is no display or no usable GL.
    static std::unique_ptr<Window> open(const WindowConfig& cfg, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every waiting event: keys into `input` (unless `keysToText`, while a text field is
    /// being typed into), gamepads, focus, quit; fingers are handed back. ImGui sees every event
    /// first.
    FrameEvents pollEvents(Input& input, bool keysToText);
    /// Starts the ImGui frame; draw with ImGui between this and endFrame().
    void beginFrame();
    /// Renders ImGui and shows the frame.
    void endFrame(bool show = true);
    /// Shows (swaps) a frame rendered with endFrame(false).
    void present();

    /// Asks for a new size (logical px); the window may get another one (see width()).
    void setSize(int w, int h);
    int width() const;  ///< logical px
    int height() const;
    int drawableWidth() const;  ///< framebuffer px (high-DPI screens have more)
    int drawableHeight() const;
    /// Writes the back buffer (what endFrame(false) left) to a PNG file.
    bool savePng(const std::string& path, std::string* error) const;
    /// Asks the platform to show an on-screen keyboard (phones) and send text events.
    void setTextInput(bool on);
    const char* videoDriver() const;
    /// How often the widget layer had to be drawn again (it is kept while it does not change).
    long uiRedraws() const;

    /// Called with false when the window loses the focus, true when it gets it back.
    std::function<void(bool)> onFocusChanged;

private:
    Window() = default;
    void handleGamepad(const SDL_Event& ev, Input& input);
    FingerEvent finger(const SDL_Event& ev);

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    bool textInput_ = false;
    bool fontPixelsFreed_ = false;
    struct Pad;
    std::unique_ptr<Pad> pad_;
    std::map<long long, int> fingers_;  ///< SDL's finger id -> ours, while it is down
    std::unique_ptr<render::UiLayerCache> uiLayer_;
};

/// The engine key for an SDL keycode, or Key::Count for keys the game does not use.
Key keyFromSdl(int sdlKeycode);

}  // namespace eng::platform
