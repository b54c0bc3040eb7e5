#pragma once
// The helicopter that brings the bike in on the first level of a mode. Shown by the garage, it
// hides the bike, the bike's camera and the controls a moment later, so only the helicopter and
// its approach camera are live while its approach flight (an animation of the scene) plays. Flying
// through the trigger tagged "start" it hides the approach camera and shows the bike; through the
// one tagged "off" it hides its body and hands the camera and the controls back.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class helicopter : public eng::Behaviour<helicopter> {
public:
    static constexpr const char* kName = "helicopter";
    using ObjRef = eng::Ref<eng::GameObject>;

    ObjRef anicam;            ///< the approach camera
    ObjRef bike2on;           ///< the bike as shown at the drop-off
    ObjRef bikecam;           ///< the bike's follow camera object
    ObjRef helimain;          ///< the helicopter's own body
    ObjRef motorbikecontrol;  ///< the on-screen controls

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void off();
};
