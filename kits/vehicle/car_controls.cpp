/*
 * Keeps the chosen control type and camera view in step with the panels, the button styles and the
 * stored settings. start() wires the buttons and restores the type; later presses go through
 * chooseControlType() or chooseCamera(), which apply the choice, then report it through
 * onOptionChosen. Restoring goes straight to applyType(), so it reports nothing. update() only
 * catches view changes made elsewhere.
 */
#include "kits/vehicle/car_controls.h"

#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "kits/vehicle/follow_camera.h"

namespace kits {

void CarControls::describe(eng::Describer& d) {
    d.field("typeButtons", typeButtons);
    d.field("typePanels", typePanels);
    d.field("cameraButtons", cameraButtons);
    d.field("camera", camera);
    d.field("firstControllerKey", firstControllerKey);
    d.field("controlTypeKey", controlTypeKey);
    d.field("controlType", controlType);
    d.handler("chooseControlType", std::function<void(int)>([this](int t) { chooseControlType(t); }));
    d.handler("chooseCamera", std::function<void(int)>([this](int v) { chooseCamera(v); }));
}

void CarControls::start() {
    // Listeners are added once, so a repeated start() cannot make one press act twice.
    if (!wired_) {
        wired_ = true;
        for (std::size_t i = 0; i < typeButtons.size(); ++i)
            if (typeButtons[i])
                typeButtons[i]->addListener("CarControls.chooseControlType",
                                            [this, i] { chooseControlType(static_cast<int>(i)); });
        for (std::size_t i = 0; i < cameraButtons.size(); ++i)
            if (cameraButtons[i])
                cameraButtons[i]->addListener("CarControls.chooseCamera",
                                              [this, i] { chooseCamera(static_cast<int>(i)); });
    }
    // Both names are needed to restore a choice; lacking either, type 0 is applied and settings
    // are left untouched.
    if (firstControllerKey.empty() || controlTypeKey.empty()) {
        engine().log().info(gameObject().path() +
                            ": CarControls has no key names; the control type is not kept");
        applyType(0);
        return;
    }
    eng::Settings& s = engine().settings();
    int type = 0;
    if (s.getInt(firstControllerKey) == 0) {
        s.setInt(controlTypeKey, 0);
        s.setInt(firstControllerKey, 1);
    } else {
        type = s.getInt(controlTypeKey);
        // A stored 2 or -1 would match no panel and hide them all, so it falls back to 0; the
        // stored value stays until a new choice overwrites it.
        if (type < 0 || type >= kControlTypes) {
            engine().log().info("stored control type " + std::to_string(type) + " is out of range; using 0");
            type = 0;
        }
    }
    applyType(type);
}

void CarControls::chooseControlType(int type) {
    // An invalid type changes nothing, stores nothing and does not call onOptionChosen.
    if (type < 0 || type >= kControlTypes) return;
    applyType(type);
    if (!controlTypeKey.empty()) engine().settings().setInt(controlTypeKey, type);
    if (onOptionChosen) onOptionChosen();
}

void CarControls::chooseCamera(int view) {
    if (view < 0) return;
    camera->viewIndex = view;
    // The index must be set first, since snap() places the camera by it; without the snap a return
    // to the chase view would wait for the camera's next update.
    camera->snap();
    markChosen();
    if (onOptionChosen) onOptionChosen();
}

// The view can change without these buttons (a vehicle switch puts the chase view back).
void CarControls::update() {
    if (camera && camera->viewIndex != markedView_) markChosen();
}

void CarControls::applyType(int type) {
    controlType = type;
    for (std::size_t i = 0; i < typePanels.size(); ++i)
        if (typePanels[i]) typePanels[i]->setActive(static_cast<int>(i) == type);
    markChosen();
}

// Restyles both rows from current state. Without a camera the view is -1, which matches no button.
// Recording markedView_ here is what stops update() from restyling every frame.
void CarControls::markChosen() {
    auto mark = [this](std::vector<eng::Ref<eng::Button>>& buttons, int chosen) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]) buttons[i]->style = static_cast<int>(i) == chosen ? chosenStyle : otherStyle;
    };
    mark(typeButtons, controlType);
    markedView_ = camera ? camera->viewIndex : -1;
    mark(cameraButtons, markedView_);
}

}  // namespace kits
