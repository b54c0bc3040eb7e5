#include "engine/platform/front_end.h"

#include <imgui.h>

#include "engine/platform/sdl_audio.h"
#include "engine/render/gl.h"
#include "engine/settings/settings.h"

namespace eng::platform {

std::unique_ptr<FrontEnd> FrontEnd::open(Engine& e, const Config& config, std::string* error) {
    std::unique_ptr<FrontEnd> f(new FrontEnd(e));
    f->qualityKey_ = config.qualityKey;
    f->window_ = Window::open(config.window, error);
    if (!f->window_) return nullptr;
    try {
        f->renderer_ = std::make_unique<render::Renderer>(config.renderer);
    } catch (const std::exception& ex) {
        if (error) *error = std::string("cannot draw: ") + ex.what();
        return nullptr;
    }
    e.setGui(&f->gui_);
    FrontEnd* self = f.get();
    e.drawHook = [self] {
        int w = self->window_->drawableWidth(), h = self->window_->drawableHeight();
        // The work without GL first, while the last picture may still be rasterised; then that
        // picture is shown and this one drawn.
        self->renderer_->prepare(self->engine_, w, h);
        self->ui_.draw(self->engine_, static_cast<float>(self->window_->width()),
                       static_cast<float>(self->window_->height()));
        self->showPending();
        self->renderer_->draw(self->engine_, w, h);
    };
    if (config.audio) e.audio().setBackend(SdlAudio::open(e.log()));
    return f;
}

FrontEnd::~FrontEnd() {
    engine_.audio().setBackend(nullptr);
    engine_.drawHook = nullptr;
    engine_.setGui(nullptr);
}

bool FrontEnd::frame(double realDt, bool show) {
    Input& in = engine_.input();
    // A text field of ours, or of an ImGui tool window, takes the keyboard.
    FrameEvents ev =
        window_->pollEvents(in, render::UiPainter::typing(engine_) || ImGui::GetIO().WantCaptureKeyboard);
    if (ev.quit) return false;
    window_->beginFrame();
    gui_.setSize(window_->width(), window_->height());  // fingers are placed on this size

    ImGuiIO& io = ImGui::GetIO();
    auto w = static_cast<float>(window_->width()), h = static_cast<float>(window_->height());
    // The mouse's own events say where it is. ImGui's position comes from the system's global
    // pointer, which some X servers stop updating while a button holds the pointer grabbed: a
    // drag on the steering wheel never moved.
    if (ev.mouse) lastPointer_ = *ev.mouse;
    bool held = io.MouseDown[0];
    bool overlay = overlayPointer && overlayPointer(lastPointer_, held);
    for (const FingerEvent& f : ev.fingers)
        if (overlayPointer && overlayPointer({f.at.x * w, f.at.y * h}, f.held)) overlay = true;
    // An ImGui tool window (the inspector) under the pointer keeps it from the game's widgets.
    bool free = !overlay && !io.WantCaptureMouse;
    if (overlay) {
        engine_.pointers().cancelAll(engine_);
        freeFingers_.clear();
    } else {
        if (free)
            render::UiPainter::pointer(engine_, lastPointer_, held, w, h);
        else
            render::UiPainter::cancel(engine_);
        for (const FingerEvent& f : ev.fingers) {
            bool ui = touch(engine_, f.id, f.at, f.held);
            if (f.held && !ui)
                freeFingers_[f.id] = {f.at.x * w, f.at.y * h};
            else
                freeFingers_.erase(f.id);
        }
    }
    // The game's own pointer (the menu's orbit drag): the mouse while pressed, else the first
    // finger that is on no widget.
    if (!(free && held) && !freeFingers_.empty())
        in.setPointer(freeFingers_.begin()->second, true);
    else
        in.setPointer(lastPointer_, free && held);

    if (render::UiPainter::typing(engine_)) {
        int backspaces = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace)) ? 1 : 0;
        bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                     ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
        bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
        render::UiPainter::type(engine_, utf8(io.InputQueueCharacters), backspaces, enter, escape);
    }
    window_->setTextInput(render::UiPainter::typing(engine_));

    chooseQuality(realDt);
    engine_.tick(realDt);
    if (drawOverlay) drawOverlay();
    showPending();  // the tick drew nothing
    window_->endFrame(false);
    if (show) {
        if (shownOnce_) {
            // Shown at the start of the next frame's drawing, not now: the swap waits for the
            // whole picture, and on a software rasteriser that wait would leave its threads idle
            // while the calling thread then handles the next frame's events and game update.
            // Flushed now so that they start on it at once.
            glFlush();
            pending_ = true;
        } else {
            window_->present();  // the first picture at once
            shownOnce_ = true;
        }
    }
    return !engine_.quitRequested();
}

void FrontEnd::chooseQuality(double realDt) {
    const int stored = !qualityKey_.empty() && engine_.hasSettings() ? engine_.settings().getInt(qualityKey_)
                                                                     : QualityChoice::kAuto;
    const int fixed = QualityChoice::fixedStep(stored);
    // A player who goes back to automatic starts it from the step they had chosen.
    if (fixed >= 0)
        auto_.reset(fixed);
    else
        auto_.frame(realDt);
    renderer_->setQuality(kQualitySteps[static_cast<std::size_t>(auto_.step())]);
}

void FrontEnd::showPending() {
    if (!pending_) return;
    pending_ = false;
    window_->present();
}

std::string utf8(const ImVector<ImWchar>& chars) {
    std::string s;
    for (ImWchar c : chars) {
        auto u = static_cast<unsigned>(c);
        if (u < 0x80) {
            s += static_cast<char>(u);
        } else if (u < 0x800) {
            s += static_cast<char>(0xC0 | (u >> 6));
            s += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (u >> 12));
            s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return s;
}

}  // namespace eng::platform
