// The showroom behind the menu: the chosen car turning on a turntable, warning lamps and props.
#include "content/car_models.h"
#include "content/shapes.h"
#include "content/user_parts.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/settings.h"
#include "game/camera/car_script.h"
#include "game/camera/lightchager.h"
#include "game/camera/rotation1.h"
#include "game/camera/wings.h"
#include "game/keys.h"

namespace content::user {

namespace {

// A post with a red and a blue lamp side by side at its top; pos is the foot, since the 2.4 high
// cylinder is centred at 1.2.
void warningLight(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec3 pos) {
    auto& post = e.create(name, &parent);
    post.transform().setLocalPosition(pos);
    shape(e, post, "Post", eng::MeshKind::Cylinder, {0, 1.2f, 0}, {0.18f, 2.4f, 0.18f},
          {0.25f, 0.25f, 0.28f, 1});
    auto& red = shape(e, post, "Red", eng::MeshKind::Sphere, {-0.25f, 2.55f, 0}, {0.35f, 0.35f, 0.35f},
                      {1, 0.12f, 0.1f, 1}, 1);
    auto& blue = shape(e, post, "Blue", eng::MeshKind::Sphere, {0.25f, 2.55f, 0}, {0.35f, 0.35f, 0.35f},
                       {0.15f, 0.4f, 1, 1}, 1);
    // Only the blue lamp starts active, so the two are not lit together before lightchager, which
    // gets both objects, first acts.
    red.gameObject().setActive(false);
    auto& lc = post.addComponent<lightchager>();
    lc.red = red.gameObject();
    lc.blue = blue.gameObject();
}

// The blades hang under a separate rotor object, so the spin leaves the tower still. The rotor
// sits at the tower's top (height 5) and slightly in front of it, which keeps the blades out of
// the tower.
void windmill(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos) {
    auto& mill = e.create("Windmill", &parent);
    mill.transform().setLocalPosition(pos);
    shape(e, mill, "Tower", eng::MeshKind::Box, {0, 2.5f, 0}, {0.5f, 5, 0.5f}, {0.85f, 0.85f, 0.9f, 1});
    auto& rotor = e.create("Rotor", &mill);
    rotor.transform().setLocalPosition({0, 5, -0.35f});
    auto& spin = rotor.addComponent<rotation1>();
    spin.z = true;
    spin.speed = 60;
    for (int i = 0; i < 3; ++i) {
        auto& arm = e.create("Blade" + std::to_string(i + 1), &rotor);
        // The arm is turned, not the mesh: the arms stand at 0, 120 and 240 degrees, and each mesh
        // is shifted by 1.3, half its 2.6 length, so a blade starts at the hub and points
        // outwards.
        arm.transform().setLocalEulerAngles({0, 0, 120.0f * static_cast<float>(i)});
        shape(e, arm, "Mesh", eng::MeshKind::Box, {0, 1.3f, 0}, {0.35f, 2.6f, 0.06f}, {1, 0.62f, 0.05f, 1});
    }
}

void swingingSign(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos) {
    auto& stand = e.create("SignStand", &parent);
    stand.transform().setLocalPosition(pos);
    shape(e, stand, "Pole", eng::MeshKind::Box, {0, 1.5f, 0}, {0.15f, 3, 0.15f}, {0.3f, 0.3f, 0.32f, 1});
    auto& sign = e.create("Sign", &stand);
    sign.transform().setLocalPosition({0, 3, 0});
    sign.addComponent<wings>().speed = 40;
    // Shifted by half its 1.2 depth, the board has one edge on the pivot at the pole's top, so it
    // swings about that edge instead of its middle.
    shape(e, sign, "Board", eng::MeshKind::Box, {0, 0, 0.6f}, {1.6f, 0.05f, 1.2f}, {0.15f, 0.7f, 1, 1});
}

// pos is the middle of the ramp, so its y has to be half of size.y for the ramp to stand on the
// ground: 1 for a height of 2, 1.5 for a height of 3.
void ramp(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec3 pos, float yaw,
          eng::Vec3 size, eng::Color c) {
    auto& r = shape(e, parent, name, eng::MeshKind::Ramp, pos, size, c);
    r.transform().setLocalEulerAngles({0, yaw, 0});
}

}  // namespace

eng::GameObject& buildShowroom(eng::Engine& e) {
    auto& room = e.create("Showroom");
    shape(e, room, "Ground", eng::MeshKind::Plane, {0, 0, 0}, {120, 1, 120}, {0.2f, 0.24f, 0.3f, 1})
        .castShadows = false;

    auto& table = e.create("Turntable", &room);
    turntable(e, table, 7, 0.2f);
    auto& turn = table.addComponent<rotation1>();
    turn.y = true;
    turn.speed = 20;

    // The stored choice is read once, while the scene is built; a later change of the setting does
    // not swap this car.
    int model = e.settings().getInt(keys::MNum);
    auto& car = e.create("ShowroomCar", &table);
    // The car is a child of the turntable and turns with it. The 0.2 repeats the value given to
    // turntable() above, so change both together; the added offset depends on the model.
    car.transform().setLocalPosition({0, 0.2f + bodyGroundOffset(model), 0});
    eng::GameObject& body = buildCarBody(e, car, model);
    auto& script = car.addComponent<carScript>();
    // A body without a child of this name simply leaves the script's wheel field unset.
    if (auto* rr = body.findChild("WheelRR")) script.wheelRR = rr->addComponent<WheelTorque>();
    if (auto* rl = body.findChild("WheelRL")) script.wheelRL = rl->addComponent<WheelTorque>();
    script.enginePower = kShowroomEnginePower;

    warningLight(e, room, "WarningLightLeft", {-6, 0, 3});
    warningLight(e, room, "WarningLightRight", {6, 0, 3});
    windmill(e, room, {-10, 0, 10});
    windmill(e, room, {11, 0, 12});

    // The sign and the ramps stand past the orbiting camera's circle (9.5 m round the turntable),
    // so a drag never swings the camera into one with the car hidden behind it.
    swingingSign(e, room, {12, 0, -4});
    ramp(e, room, "RampA", {-15, 1, 2}, 90, {3, 2, 6}, {1, 0.62f, 0.05f, 1});
    ramp(e, room, "RampB", {15, 1.5f, 6}, -90, {3, 3, 7}, {0.15f, 0.7f, 1, 1});
    ramp(e, room, "RampC", {3, 1.5f, 17}, 0, {4, 3, 8}, {0.9f, 0.2f, 0.2f, 1});
    // The ring is 12 wide in x and z, so the quarter turn about x stands it upright. Its half
    // height of 6 exceeds the 5.6 of its centre, which sinks the lowest 0.4 into the ground.
    shape(e, room, "Loop", eng::MeshKind::Torus, {-5, 5.6f, 17}, {12, 3, 12}, {0.85f, 0.85f, 0.9f, 1})
        .transform()
        .setLocalEulerAngles({90, 0, 0});

    // Parented to the room and not to the turntable, so the camera's target does not spin with the
    // car.
    auto& centre = e.create("OrbitCentre", &room);
    centre.transform().setLocalPosition({0, 1.1f, 0});
    return centre;
}

}  // namespace content::user
