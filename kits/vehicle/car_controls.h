#pragma once
// The car kit's on-screen option buttons: control types and camera views. Pressing one applies it
// and calls onOptionChosen (the scene closes its settings drawer there). The buttons of the current
// control type and camera view are drawn in chosenStyle, the others in otherStyle. Stored keys, by the names
// the scene passes in: firstControllerKey holds 0 until these controls first start, when they pick
// control type 0 and write 1; controlTypeKey holds the chosen control type.
//
// Control types: 0 "arrows" (on-screen left/right and pedal buttons), 1 "wheel" (drag a steering
// wheel). Keyboard and gamepad drive under either. typePanels[i] is shown for type i, others hidden.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace kits {

class FollowCamera;

class CarControls : public eng::Behaviour<CarControls> {
public:
    static constexpr const char* kName = "CarControls";
    static constexpr int kControlTypes = 2;

    std::vector<eng::Ref<eng::Button>> typeButtons;     ///< button i picks control type i
    std::vector<eng::Ref<eng::GameObject>> typePanels;  ///< panel i holds the controls of type i
    std::vector<eng::Ref<eng::Button>> cameraButtons;   ///< button i sets the camera's view index i
    eng::Ref<FollowCamera> camera;
    std::string firstControllerKey;  ///< the scene passes keys::firstcontroller
    std::string controlTypeKey;      ///< where the chosen type is stored
    int controlType = 0;             ///< current control type, 0..kControlTypes-1
    eng::WidgetStyle chosenStyle = eng::WidgetStyle::Primary;
    eng::WidgetStyle otherStyle = eng::WidgetStyle::Normal;
    std::function<void()> onOptionChosen;

    void describe(eng::Describer& d) override;
    void start() override;
    void update() override;

    void chooseControlType(int type);
    void chooseCamera(int view);

private:
    void applyType(int type);
    void markChosen();
    bool wired_ = false;
    int markedView_ = -1;  ///< the camera view the buttons show as chosen
};

}  // namespace kits
