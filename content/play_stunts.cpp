// The staged stunts of the play scene: five stunt sequences (a double of the car driven, flown over
// a keyframed arc around it), the two fly-by planes, the stunt markers and the ending camera. One
// set serves every level: each piece stands at the car when a zone shows it.
#include "content/play_parts.h"
#include "content/play_track.h"
#include "content/shapes.h"
#include "engine/graphics/graphics.h"
#include "game/track/stunt_player.h"

namespace content {

void StuntDoubleLook::onEnable() {
    eng::GameObject* car = engine().findWithTag("Player");
    if (!car || car == dressedFor_.get()) return;
    eng::GameObject* body = car->findChild("Body");
    if (!body) return;
    if (look_) engine().destroy(*look_);
    // The car's own body is hidden while its stunt plays: the copy is shown in its place.
    eng::GameObject& copy = engine().instantiate(*body, &gameObject());
    copy.setActive(true);
    look_ = copy;
    dressedFor_ = *car;
}

}  // namespace content

namespace content::play {

namespace {

using eng::GameObject;

// One arc per sequence, in the car's frame (x right, y up, z ahead), landing back on the car.
struct Arc {
    const char* name;
    float length;  ///< s of scaled time
    std::vector<eng::Keyframe> keys;
};

std::vector<Arc> arcs() {
    return {
        {"Backflip",
         1.4f,
         {{0, {0, 0, 0}, {0, 0, 0}}, {0.7f, {0, 6, 3}, {-180, 0, 0}}, {1.4f, {0, 0, 0}, {-360, 0, 0}}}},
        {"BarrelRoll",
         1.4f,
         {{0, {0, 0, 0}, {0, 0, 0}}, {0.7f, {0, 5, 2}, {0, 0, 180}}, {1.4f, {0, 0, 0}, {0, 0, 360}}}},
        {"Spin",
         1.6f,
         {{0, {0, 0, 0}, {0, 0, 0}}, {0.8f, {0, 8, 3}, {0, 180, 0}}, {1.6f, {0, 0, 0}, {0, 360, 0}}}},
        {"Corkscrew",
         1.6f,
         {{0, {0, 0, 0}, {0, 0, 0}}, {0.8f, {2, 6, 3}, {0, 180, 360}}, {1.6f, {0, 0, 0}, {0, 360, 720}}}},
        {"DoubleFlip",
         1.8f,
         {{0, {0, 0, 0}, {0, 0, 0}}, {0.9f, {0, 9, 3}, {-360, 0, 0}}, {1.8f, {0, 0, 0}, {-720, 0, 0}}}},
    };
}

// A sequence: the path the clip moves, the double that copies it and the dust of its landing.
GameObject& sequence(eng::Engine& e, GameObject& parent, const Arc& arc, int n) {
    auto& root = e.create(std::string("StuntSequence") + std::to_string(n + 1), &parent);
    auto& rig = root.addComponent<StuntRig>();
    auto& path = e.create("Path", &root);
    path.setActive(false);
    auto& dbl = e.create("Double", &root);
    dbl.addComponent<StuntDoubleLook>();
    auto& dust = e.create("Dust", &root);
    auto& burst = dust.addComponent<eng::ParticleBurst>();
    burst.color = {0.8f, 0.75f, 0.65f, 1};
    burst.count = 40;
    burst.speed = 5;
    dust.setActive(false);
    auto& clip = path.addComponent<eng::LegacyAnimation>();
    clip.clip.name = arc.name;
    clip.clip.keys = arc.keys;
    clip.clip.events = {{arc.length, "aniend"}};
    clip.eventReceiver = dbl;
    auto& sp = dbl.addComponent<stunt_player>();
    sp.player = path;
    sp.player2on = dust;
    rig.stuntDouble = dbl;
    rig.dust = dust;
    root.setActive(false);
    return root;
}

// A plane that crosses the sky over the car while the stunt plays.
GameObject& flyBy(eng::Engine& e, GameObject& parent, const char* name, eng::Color paint, float side) {
    auto& root = e.create(name, &parent);
    root.addComponent<StuntRig>();
    auto& plane = e.create("Plane", &root);
    shape(e, plane, "Fuselage", eng::MeshKind::Box, {0, 0, 0}, {1.4f, 1.4f, 9}, paint);
    shape(e, plane, "Wings", eng::MeshKind::Box, {0, 0, 0.5f}, {12, 0.25f, 2}, paint);
    shape(e, plane, "Tail", eng::MeshKind::Box, {0, 1, -4}, {3.5f, 1.6f, 0.8f}, paint);
    auto& fly = plane.addComponent<eng::LegacyAnimation>();
    fly.clip.keys = {{0, {side, 22, -60}, {0, 0, 0}}, {3, {side, 26, 90}, {-8, 0, 0}}};
    fly.clip.loop = true;
    root.setActive(false);
    return root;
}

// A glowing ring left on the road where a stunt began.
GameObject& marker(eng::Engine& e, GameObject& parent, int n) {
    auto& root = e.create("StuntMark" + std::to_string(n), &parent);
    root.addComponent<StuntRig>().follow = false;
    shape(e, root, "Ring", eng::MeshKind::Torus, {0, 0.1f, 0}, {9, 0.3f, 9}, {1, 0.5f, 0.1f, 1}, 0.8f);
    root.setActive(false);
    return root;
}

}  // namespace

StuntParts buildStunts(eng::Engine& e) {
    StuntParts out;
    auto& holder = e.create("Stunts");
    auto list = arcs();
    for (int n = 0; n < 5; ++n)
        out.sequences.push_back(sequence(e, holder, list[static_cast<std::size_t>(n)], n));
    out.airplane = flyBy(e, holder, "Airplane", {0.9f, 0.9f, 0.95f, 1}, -25);
    out.airplan47 = flyBy(e, holder, "Airplane47", {0.3f, 0.45f, 0.3f, 1}, 25);
    out.stunt_pos.push_back(e.create("StuntMark0", &holder));  // entry 0 is not used
    for (int n = 1; n <= 4; ++n) out.stunt_pos.push_back(marker(e, holder, n));

    // The ending camera: waits ahead of the car and watches it come in, in slow motion.
    auto& ending = e.create("EndingCam", &holder);
    ending.setTag("MainCamera");
    ending.addComponent<eng::Camera>().fieldOfView = 50;
    auto& watch = ending.addComponent<WatchCamera>();
    watch.placeOnEnable = true;
    watch.offset = {7, 4, 30};
    ending.setActive(false);
    out.endingcam = ending;
    return out;
}

}  // namespace content::play
