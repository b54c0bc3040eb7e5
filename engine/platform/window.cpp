/*
 * Opens the SDL window with its OpenGL context and ImGui, turns SDL events into game input, and
 * puts the finished picture on screen. A frame runs pollEvents(), beginFrame(), the drawing, then
 * endFrame(), with present() either at its end or later. Keys and gamepads go straight into Input,
 * while mouse and fingers are returned in FrameEvents for the caller to place. Sizes come in two
 * units: width() and height() are logical, the drawable ones are pixels. The destructor undoes
 * open() in reverse and also cleans up after an open() that stopped halfway.
 */
#include "engine/platform/window.h"

// The GL header (libepoxy on the desktop) must come before any SDL GL header.
#include "engine/render/gl.h"
// clang-format off
#include <SDL.h>
// clang-format on
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/render/ui_layer_cache.h"
#include "engine/render/ui_painter.h"

namespace eng::platform {

namespace {
constexpr float kStickDeadZone = 0.2f;

// The GL context asked for and the GLSL version ImGui's shaders are written in.
struct GlTarget {
    int profile, major, minor;
    const char* name;
    const char* glsl;
};
#ifdef __EMSCRIPTEN__
constexpr GlTarget kGl{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "WebGL 2 (OpenGL ES 3.0)", "#version 300 es"};
#else
constexpr GlTarget kGl{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core", "#version 330 core"};
#endif

// Maps a raw axis value to -1..1. The range is lopsided: -32768 / 32767 falls just below -1, hence
// the max. Readings inside the dead zone become 0, so 5000 (about 0.15) is ignored; those outside
// are not rescaled, so the output jumps from 0 to 0.2 at the edge.
float stick(Sint16 v) {
    float f = std::max(-1.0f, static_cast<float>(v) / 32767.0f);
    return std::abs(f) < kStickDeadZone ? 0.0f : f;
}

bool haveDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    return (x && *x) || (wl && *wl);
#endif
}
}  // namespace

// Open game controllers and their current stick, pad and trigger readings.
struct Window::Pad {
    // Keyed by instance id, because that is what a removal event carries.
    std::map<SDL_JoystickID, SDL_GameController*> open;
    // One set of readings is shared by all open controllers, so the latest event wins.
    float stickX = 0, stickY = 0, leftTrigger = 0, rightTrigger = 0;
    int dpadX = 0, dpadY = 0;
};

// Keys the game does not use come back as Key::Count, which pollEvents() takes as the sign to skip
// the event. Enter on the keypad and on the main block are the same key to the game.
Key keyFromSdl(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_p:
            return Key::P;
        case SDLK_r:
            return Key::R;
        case SDLK_c:
            return Key::C;
        case SDLK_n:
            return Key::N;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F3:
            return Key::F3;
        case SDLK_F12:
            return Key::F12;
        default:
            return Key::Count;
    }
}

std::unique_ptr<Window> Window::open(const WindowConfig& cfg, std::string* error) {
    // Returns a null pointer so that each failure can be a single return statement; the reason is
    // dropped when the caller passed no error string.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!haveDisplay()) return fail("no display (DISPLAY and WAYLAND_DISPLAY are not set); use --headless");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Every finger is a pointer of its own (finger events); touch must not also move the mouse,
    // or a thumb on a pedal would press whatever the mouse pointer is on as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The same in the other direction: mouse events must not also arrive as fingers, or one click
    // would count as two pointers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only real displays: SDL would otherwise fall back to its offscreen driver when the X server
    // is not answering yet. A display that is just starting (a fresh Xvfb) gets a few tries.
#ifndef __EMSCRIPTEN__
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
#endif
    bool up = false;
    // Up to five tries with 100 ms between them, so the pauses add at most 0.4 s before giving up.
    for (int attempt = 0; attempt < 5 && !up; ++attempt) {
        if (attempt) SDL_Delay(100);
        up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
    }
    if (!up) return fail(std::string("cannot open the display: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        // No Window exists yet whose destructor would do this, so the subsystems are closed by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return fail("no display (only SDL's offscreen driver is available); use --headless");
    }

    // SDL reads these attributes when the window and context are created, so they have to be set
    // before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGl.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGl.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGl.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.hidden) flags |= SDL_WINDOW_HIDDEN;

    // From here on an early return destroys w, and ~Window() releases whatever was created so far.
    // That is why it tests each handle first.
    std::unique_ptr<Window> w(new Window);
    w->pad_ = std::make_unique<Pad>();
    w->window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  cfg.width, cfg.height, flags);
    if (!w->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    w->gl_ = SDL_GL_CreateContext(w->window_);
    if (!w->gl_) return fail(std::string("no ") + kGl.name + " context: " + SDL_GetError());
    SDL_GL_MakeCurrent(w->window_, w->gl_);
    // Applies to the current context, so it must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Tells the destructor that there is an ImGui context to take down.
    w->imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
    ImGui::StyleColorsDark();
    // Rounded corners and rings with fewer segments: software GL pays per vertex, and a pixel of
    // error does not show on a phone-sized button.
    ImGui::GetStyle().CircleTessellationMaxError = 1.0f;
    render::UiPainter::loadFonts();
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->gl_);
    ImGui_ImplOpenGL3_Init(kGl.glsl);
    try {
        w->uiLayer_ = std::make_unique<render::UiLayerCache>();
    } catch (const std::exception& ex) {
        return fail(std::string("cannot draw: ") + ex.what());
    }
    // SDL can start with text input switched on; it stays off until setTextInput() asks for it.
    SDL_StopTextInput();
    return w;
}

Window::~Window() {
    // The order matters: the UI layer and ImGui's renderer go while the GL context still exists,
    // the backends before the ImGui context they belong to, and the GL context before its window.
    uiLayer_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (pad_)
        for (auto& [id, c] : pad_->open) SDL_GameControllerClose(c);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    // Matches the SDL_InitSubSystem in open(); a Window is only created after that has succeeded.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Drains SDL's queue once per frame. With keysToText set, key presses other than Escape and F1 are
// kept from the game, while ImGui still receives them.
FrameEvents Window::pollEvents(Input& input, bool keysToText) {
    FrameEvents out;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // ImGui sees each event before the game filters it, so its text fields get the letters and
        // key repeats that are dropped below.
        ImGui_ImplSDL2_ProcessEvent(&ev);
        switch (ev.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocusChanged) onFocusChanged(false);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocusChanged) onFocusChanged(true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k = keyFromSdl(ev.key.keysym.sym);
                // Auto-repeat is dropped, so holding a key counts as one press.
                if (k == Key::Count || ev.key.repeat) break;
                // While a name is typed, letters belong to the field, not to the car.
                bool down = ev.type == SDL_KEYDOWN;
                // Releases always pass, so a key held when typing began does not stay down.
                if (down && keysToText && k != Key::Escape && k != Key::F1) break;
                input.setKey(k, down);
                // A quick tap can bring its press and release in the same poll and leave the key
                // up at the end, so the press is reported separately from the held state.
                if (down) input.pressKey(k);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Events are kept in order and not merged, so one finger can appear several times
                // in a frame, for example down and then up.
                out.fingers.push_back(finger(ev));
                break;
            case SDL_MOUSEMOTION:
                // The last position in the queue wins. If the mouse sent nothing, out.mouse stays
                // empty and the caller goes on with the position it had.
                out.mouse = Vec2{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.mouse = Vec2{static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                handleGamepad(ev, input);
                break;
            default:
                break;
        }
    }
    return out;
}

// Turns an SDL touch event into a position from 0 to 1 across the window and a small finger
// number. SDL's own ids can be any 64-bit value, so fingers_ maps each finger that is down to a
// number that stays the same until it lifts.
FingerEvent Window::finger(const SDL_Event& ev) {
    FingerEvent f;
    f.at = {std::clamp(ev.tfinger.x, 0.0f, 1.0f), std::clamp(ev.tfinger.y, 0.0f, 1.0f)};
    f.held = ev.type != SDL_FINGERUP;
    auto sdlId = static_cast<long long>(ev.tfinger.fingerId);
    auto it = fingers_.find(sdlId);
    if (it == fingers_.end()) {
        // A new finger takes the lowest number no finger down holds.
        auto taken = [this](int n) {
            for (auto& [k, v] : fingers_)
                if (v == n) return true;
            return false;
        };
        // With fingers 0, 1 and 2 down, lifting 1 frees that number and the next finger to land
        // gets 1 again. The search ends because fingers_ is finite.
        int id = 0;
        while (taken(id)) ++id;
        it = fingers_.emplace(sdlId, id).first;
    }
    f.id = it->second;
    // The number is freed after it was copied into f, so the release still carries the id its
    // press had.
    if (!f.held) fingers_.erase(it);
    return f;
}

// Updates the stored readings from one controller event, then publishes both axes again. Since
// that happens after each event, a removal also sends the zeroed values out.
void Window::handleGamepad(const SDL_Event& ev, Input& input) {
    Pad& p = *pad_;
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index, not an instance id, so the id has to
            // be looked up from the opened controller.
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                p.open[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = p.open.find(ev.cdevice.which); it != p.open.end()) {
                SDL_GameControllerClose(it->second);
                p.open.erase(it);
            }
            if (p.open.empty()) {
                // Only the empty map is carried over; the other members go back to 0. Otherwise a
                // stick held while unplugging would keep steering.
                p = Pad{std::move(p.open)};
                // The A button may have been down when the controller went, and its release would
                // then not arrive.
                input.setKey(Key::Space, false);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            switch (ev.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    p.stickX = stick(ev.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL counts down as positive, so the sign is turned round.
                    p.stickY = -stick(ev.caxis.value);
                    break;  // up is forward
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // The dead zone applies to triggers too: the first fifth of the travel reads
                    // as 0.
                    p.leftTrigger = std::max(0.0f, stick(ev.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    p.rightTrigger = std::max(0.0f, stick(ev.caxis.value));
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int d = ev.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
            switch (ev.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    // Button A acts as the Space key, with a held state and a press just as from
                    // the keyboard.
                    input.setKey(Key::Space, d);
                    if (d) input.pressKey(Key::Space);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    // Releasing either direction centres the axis, even if the opposite one is
                    // still reported as held.
                    p.dpadX = d ? -1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    p.dpadX = d ? 1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    p.dpadY = d ? 1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    p.dpadY = d ? -1 : 0;
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    // Stick and d-pad add up and are then limited: 0.5 from the stick plus 1 from the pad gives 1,
    // not 1.5.
    float h = std::clamp(p.stickX + static_cast<float>(p.dpadX), -1.0f, 1.0f);
    float v =
        std::clamp(p.stickY + static_cast<float>(p.dpadY) + p.rightTrigger - p.leftTrigger, -1.0f, 1.0f);
    // Vertical also takes the triggers, right for forward and left for back: 1.0 on the right and
    // 0.4 on the left give 0.6.
    input.setAxisSource("gamepad", "Horizontal", h);
    input.setAxisSource("gamepad", "Vertical", v);
}

// The two backends go first, as ImGui::NewFrame() uses the display size and input they fill in.
// ImGui calls are valid from here until endFrame().
void Window::beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

// Closes the ImGui frame and draws it over what is already in the back buffer. With show false
// nothing is swapped, so the picture can still be read back or presented later.
void Window::endFrame(bool show) {
    ImGui::Render();
    // The viewport is in pixels, which can be more than width() by height() on a high-density
    // display.
    glViewport(0, 0, drawableWidth(), drawableHeight());
    uiLayer_->render(ImGui::GetDrawData(), ImGui::GetBackgroundDrawList(), drawableWidth(), drawableHeight());
    // The font texture is on the GPU now; the CPU copy of its pixels is not needed again.
    if (!fontPixelsFreed_) {
        ImGui::GetIO().Fonts->ClearTexData();
        fontPixelsFreed_ = true;
    }
    if (show) present();
}

void Window::present() { SDL_GL_SwapWindow(window_); }

// At least 1 by 1, since SDL rejects a size of zero or less.
void Window::setSize(int w, int h) { SDL_SetWindowSize(window_, std::max(w, 1), std::max(h, 1)); }

// Logical units, the same that SDL's mouse positions use, so pointers are compared with this size
// and not with the drawable one.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
// Real pixels: a window 800 wide in logical units can be 1600 here. Used for the viewport and for
// reading pixels back.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Reads the back buffer, whose content is undefined after a swap, so this belongs between
// endFrame(false) and present().
bool Window::savePng(const std::string& path, std::string* error) const {
    int w = drawableWidth(), h = drawableHeight();
    // The cast comes first so that the product is computed in size_t and cannot overflow an int.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    // GL pads rows to 4 bytes by default. A picture 5 pixels wide has rows of 15 bytes that would
    // be written as 16, past the end of px and out of step with the stride given below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 3, px.data(), w * 3)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Can be called each frame with the wanted state; SDL is told only when it changes, so an
// on-screen keyboard is not asked for again and again.
void Window::setTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Reads 0 while there is no UI layer.
long Window::uiRedraws() const { return uiLayer_ ? uiLayer_->redraws() : 0; }

const char* Window::videoDriver() const { return SDL_GetCurrentVideoDriver(); }

}  // namespace eng::platform
