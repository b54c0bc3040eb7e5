// Turns LevelData into the level's track object: static boxes for the track, triggers for zones,
// coins, checkpoints, nitro, spikes, the finish and the failure volume, loose bodies for hurdles.
// Everything starts under an inactive root, so nothing of it is in the physics world until the
// layout activates the level.
#include <algorithm>
#include <cmath>

#include "content/level_landscape.h"
#include "content/level_scenery.h"
#include "content/levels.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/track/cpgetter.h"
#include "game/track/nos.h"
#include "game/track/props.h"

namespace content {

namespace {

using eng::GameObject;

constexpr float kRunUp = 30;  // m of track behind the first piece; the chase camera sits 17..35 m back

GameObject& posed(eng::Engine& e, GameObject& parent, const std::string& name, const eng::Vec3& pos,
                  const eng::Quat& rot, const std::string& tag = "Untagged") {
    auto& g = e.create(name, &parent);
    g.transform().setPosition(pos);
    g.transform().setRotation(rot);
    g.setTag(tag);
    return g;
}

eng::MeshRenderer& look(GameObject& g, eng::MeshKind kind, eng::Color c) {
    auto& r = g.addComponent<eng::MeshRenderer>();
    r.mesh = kind;
    r.color = c;
    return r;
}

// A visual part below an unscaled object, so the object's collider keeps its own size.
eng::MeshRenderer& part(eng::Engine& e, GameObject& parent, eng::MeshKind kind, eng::Vec3 localPos,
                        eng::Vec3 scale, eng::Color c, float emissive = 0) {
    auto& g = e.create("Look", &parent);
    g.transform().setLocalPosition(localPos);
    g.transform().setLocalScale(scale);
    auto& r = look(g, kind, c);
    r.emissive = emissive;
    return r;
}

// The road's markings: white lines a little inside both edges and a dashed centre line, as thin
// strips on the road (a picture over all of it cost every road pixel a lookup on a software
// rasteriser; strips cost only their own few); bends have kerbs for edges, and ramps and kickers
// show arrows up them instead. `slice` counts a bend's slices, so every other one has its dash.
void paveRoad(eng::Engine& e, GameObject& piece, eng::MeshRenderer& road, const std::string& kind,
              eng::Vec3 size, int slice) {
    if (kind == "ramp" || kind == "jump") {
        road.texture = "arrows";
        road.textureScale = size.x;
        return;
    }
    if (size.x < 6) return;  // a beam is too narrow for lanes
    const eng::Color white{0.92f, 0.92f, 0.9f, 1};
    auto strip = [&](float x, float z, float length) {
        part(e, piece, eng::MeshKind::Box, {x, size.y / 2 + 0.01f, z}, {0.22f, 0.02f, length}, white, 0.1f)
            .castShadows = false;
    };
    if (kind != "curve")
        for (float side : {-1.0f, 1.0f}) strip(side * (size.x / 2 - 0.45f), 0, size.z);
    if (kind == "curve") {
        if (slice % 2 == 0) strip(0, 0, size.z * 0.6f);
        return;
    }
    constexpr float kDash = 3, kEvery = 9;  // m
    const int dashes = std::max(1, static_cast<int>(size.z / kEvery));
    for (int d = 0; d < dashes; ++d)
        strip(0, -size.z / 2 + size.z * (static_cast<float>(d) + 0.5f) / static_cast<float>(dashes), kDash);
}

// Red and white kerbs along both edges of a bend's slice, just proud of the road; looks only.
void kerbs(eng::Engine& e, GameObject& slice, eng::Vec3 size) {
    constexpr float kWidth = 0.7f;
    for (float side : {-1.0f, 1.0f}) {
        auto& k = part(e, slice, eng::MeshKind::Box, {side * (size.x - kWidth) / 2, size.y / 2, 0},
                       {kWidth, 0.06f, size.z}, {1, 1, 1, 1});
        k.texture = "kerb";
        k.textureScale = 2;
        k.castShadows = false;
    }
}

eng::BoxCollider& box(GameObject& g, eng::Vec3 size, bool trigger) {
    auto& c = g.addComponent<eng::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// Two posts and a banner across the track, centred `dy` above the object.
void gate(eng::Engine& e, GameObject& g, eng::Vec3 size, eng::Color c, float dy = 0) {
    float x = size.x / 2, h = size.y;
    part(e, g, eng::MeshKind::Box, {-x, dy, 0}, {0.6f, h, 0.6f}, c);
    part(e, g, eng::MeshKind::Box, {x, dy, 0}, {0.6f, h, 0.6f}, c);
    part(e, g, eng::MeshKind::Box, {0, dy + h / 2 - 0.6f, 0}, {size.x, 1.2f, 0.3f}, c, 0.4f);
}

GameObject& group(eng::Engine& e, GameObject& root, const char* name) { return e.create(name, &root); }

constexpr float kZonePaintAlpha = 0.55f;

// The strip a zone paints on the road, so the driver sees what is coming.
eng::Color zoneColor(const std::string& tag) {
    if (tag.rfind("abstunt", 0) == 0)
        return tag == "abstunt_end" ? eng::Color{0.6f, 0.3f, 0.1f, 1} : eng::Color{1, 0.45f, 0, 1};
    if (tag == "start_stunt" || tag == "End_stunt") return {0.6f, 0.3f, 0.9f, 1};
    if (tag == "lose") return {0.6f, 0.9f, 1, 1};
    if (tag == "grip") return {0.2f, 0.8f, 0.3f, 1};
    if (tag == "slow") return {1, 0.85f, 0.1f, 1};
    if (tag == "slow2" || tag == "fast") return {0.9f, 0.2f, 0.6f, 1};
    return {0.95f, 0.95f, 0.95f, 1};  // finish2
}

// The track piece under a point (within 10 m of its surface), or none.
const TrackBlock* roadUnder(const std::vector<TrackBlock>& blocks, const eng::Vec3& at) {
    for (const auto& b : blocks) {
        eng::Vec3 local = glm::inverse(b.rotation) * (at - b.position);
        if (std::abs(local.x) <= b.size.x / 2 && std::abs(local.z) <= b.size.z / 2 &&
            std::abs(local.y) <= b.size.y / 2 + 10)
            return &b;
    }
    return nullptr;
}

// Width of the track piece under a point (0 when none is): a zone's box is wider than the road so
// that a car at the very edge still meets it, but its paint must not run out over the drop.
float roadWidthUnder(const std::vector<TrackBlock>& blocks, const eng::Vec3& at) {
    const TrackBlock* b = roadUnder(blocks, at);
    return b ? b->size.x : 0;
}

// Height of a piece's top surface straight above or below `at`.
float surfaceAt(const TrackBlock& b, const eng::Vec3& at) {
    eng::Vec3 local = glm::inverse(b.rotation) * (at - b.position);
    return (b.position + b.rotation * eng::Vec3(local.x, b.size.y / 2, local.z)).y;
}

// A checkpoint's volume holds only the road's width and this much above its surface (from a little
// below it): a car falling past the road never enters it, so no revive point is saved mid-fall.
constexpr float kCheckpointReach = 4;
constexpr float kCheckpointBelow = 0.5f;

// A pane of glass: its own mesh is the picture, its first child the shattered pieces lying about.
void pane(eng::Engine& e, GameObject& g, const Placement& p) {
    g.transform().setLocalScale(p.size);
    box(g, {1, 1, 1}, true);
    look(g, eng::MeshKind::Box, p.color).castShadows = false;
    g.addComponent<glass>();
    // The pieces lie in metres: the holder undoes the pane's scale, or a turned piece would be
    // sheared by it into a sliver as long as the pane is wide, streaking across the view.
    auto& shards = e.create("Shards", &g);
    shards.transform().setLocalScale({1 / p.size.x, 1 / p.size.y, 1 / p.size.z});
    shards.setActive(false);
    eng::Color c = p.color;
    c.a = std::min(1.0f, c.a + 0.3f);
    for (int k = 0; k < 9; ++k) {
        auto& s = e.create("Shard", &shards);
        float x = p.size.x * (-0.4f + 0.1f * static_cast<float>(k)),
              z = 0.6f * static_cast<float>((k * 7) % 5 - 2);
        s.transform().setLocalPosition({x, -p.size.y * 0.49f, z});
        s.transform().setLocalEulerAngles({0, static_cast<float>(k * 47 % 180), 0});
        s.transform().setLocalScale({0.5f + 0.1f * static_cast<float>(k % 3), 0.03f, 0.7f});
        look(s, eng::MeshKind::Box, c).castShadows = false;
    }
}

// A road barrier: a bar in hazard stripes of its colour and black on two dark legs.
void hurdleLook(eng::Engine& e, GameObject& g, eng::Vec3 size, eng::Color c) {
    const float barH = size.y * 0.45f, legH = size.y - barH;
    auto& bar =
        part(e, g, eng::MeshKind::Box, {0, size.y / 2 - barH / 2, 0}, {size.x, barH, size.z}, c, 0.25f);
    bar.texture = "hazard";
    bar.textureScale = 1;
    for (float x : {-size.x / 2 + 0.2f, size.x / 2 - 0.2f})
        part(e, g, eng::MeshKind::Box, {x, -size.y / 2 + legH / 2, 0}, {0.2f, legH, size.z * 0.8f},
             {0.15f, 0.15f, 0.15f, 1});
}

// A dark plate bristling with rows of steel spikes, each a wide root and a thin red-tipped point.
// Counted in whole numbers (a float counter stops moving on huge sizes) and capped, so a wide or deep
// strip spaces its spikes out instead of making thousands.
void spikesLook(eng::Engine& e, GameObject& g, eng::Vec3 size, eng::Color c) {
    const float bottom = -size.y / 2;
    // The plate in hazard stripes, a little wider than the spikes: seen from far, it says keep off.
    auto& plate = part(e, g, eng::MeshKind::Box, {0, bottom + 0.05f, 0}, {size.x + 0.6f, 0.1f, size.z + 0.6f},
                       {1, 0.8f, 0.1f, 1}, 0.2f);
    plate.texture = "hazard";
    plate.textureScale = 1.2f;
    const float root = size.y * 0.45f, point = size.y - 0.1f - root;
    const int across = std::clamp(static_cast<int>(std::lround(size.x / 0.8f)), 1, 125);
    const int rows = std::clamp(static_cast<int>(std::lround(size.z)), 1, 4);
    for (int r = 0; r < rows; ++r)
        for (int a = 0; a < across; ++a) {
            const float x = size.x * ((static_cast<float>(a) + 0.5f) / static_cast<float>(across) - 0.5f);
            const float z = size.z * ((static_cast<float>(r) + 0.5f) / static_cast<float>(rows) - 0.5f);
            part(e, g, eng::MeshKind::Cylinder, {x, bottom + 0.1f + root / 2, z}, {0.3f, root, 0.3f}, c);
            part(e, g, eng::MeshKind::Cylinder, {x, bottom + 0.1f + root + point / 2, z}, {0.1f, point, 0.1f},
                 {0.85f, 0.12f, 0.1f, 1}, 0.3f);
        }
}

}  // namespace

BuiltLevel buildLevel(eng::Engine& e, const LevelData& l, GameObject* parent, bool contents) {
    static const char* modeNames[kLevelModes] = {"Duda", "Impossible", "Deadly"};
    BuiltLevel out;
    auto& root = e.create(std::string(modeNames[l.mode]) + "Level" + std::to_string(l.index), parent);
    root.setActive(false);
    out.root = &root;
    auto& info = root.addComponent<LevelInfo>();
    info.mode = l.mode;
    info.index = l.index;
    info.levelName = l.name;
    info.par = l.par;
    info.length = l.length;
    info.start = l.spawn;
    info.line = l.line;
    info.lineSpeed = l.lineSpeed;
    auto& sky = root.addComponent<LevelSky>();
    sky.look = l.look;
    sky.mode = l.mode;
    info.heliStart = l.heliStart.position;
    info.heliOff = l.heliOff.position;
    if (!contents) return out;

    auto& track = group(e, root, "Track");
    int i = 0;
    for (const auto& b : l.blocks) {
        auto& g = posed(e, track, b.kind + std::to_string(i++), b.position, b.rotation);
        box(g, b.size, false);
        paveRoad(e, g, part(e, g, eng::MeshKind::Box, {0, 0, 0}, b.size, b.color), b.kind, b.size, i);
        if (b.kind == "curve") kerbs(e, g, b.size);
    }
    i = 0;
    for (const auto& r : l.rails) {
        auto& g = posed(e, track, "Rail" + std::to_string(i++), r.position, r.rotation);
        // A bend's inner barrier has little friction, so a car that turns in too early slides along
        // it: with the road's grip its nose caught and it stopped dead until reversed off. The outer
        // one keeps the road's, slowing a car that runs wide.
        box(g, r.size, false).friction = r.kind == "inner rail" ? 0.15f : 0.5f;
        auto& look = part(e, g, eng::MeshKind::Box, {0, 0, 0}, r.size, {1, 1, 1, 1});
        look.texture = "kerb";
        look.textureScale = 2;
    }
    if (!l.blocks.empty()) {
        // A run-up behind the first piece, under the chase camera: without it the camera starts
        // out past the track's back edge, and that edge lies across the driving controls.
        const TrackBlock& first = l.blocks.front();
        eng::Vec3 back = first.rotation * eng::kForward * -1.0f;
        eng::Vec3 size{first.size.x, first.size.y, kRunUp};
        auto& g = posed(e, track, "RunUp", first.position + back * ((first.size.z + kRunUp) / 2 - 0.3f),
                        first.rotation);
        box(g, size, false);
        paveRoad(e, g, part(e, g, eng::MeshKind::Box, {0, 0, 0}, size, first.color), "straight", size, 0);
    }

    auto& zones = group(e, root, "Zones");
    for (const auto& z : l.zones) {
        auto& g = posed(e, zones, z.tag, z.position, z.rotation, z.tag);
        box(g, z.size, true);
        // Paint, not a slab: see-through, so the road shows under it when the chase camera passes
        // right over it, and no deeper along the road than it needs to be seen.
        eng::Color paint = zoneColor(z.tag);
        paint.a = kZonePaintAlpha;
        float road = roadWidthUnder(l.blocks, z.position - eng::Vec3(0, z.size.y / 2, 0));
        float width = road > 0 ? std::min(z.size.x, road) : z.size.x;
        part(e, g, eng::MeshKind::Box, {0, -z.size.y / 2 + 0.03f, 0},
             {width, 0.04f, std::min(z.size.z, 2.5f)}, paint, 0.5f);
    }

    auto& coins = group(e, root, "Coins");
    i = 0;
    for (const auto& c : l.coins) {
        auto& g = posed(e, coins, "Coin" + std::to_string(i++), c.position, c.rotation, "coin");
        box(g, c.size, true);
        // The ring mesh lies flat; stand it up to face the driver.
        part(e, g, eng::MeshKind::Torus, {0, 0, 0}, {c.size.x, c.size.z, c.size.y}, c.color, 0.3f);
        g.findChild("Look")->transform().setLocalEulerAngles({90, 0, 0});
    }

    auto& cps = group(e, root, "Checkpoints");
    i = 0;
    for (const auto& c : l.checkpoints) {
        // The gate stands where it is placed; its volume is the slab of road it spans.
        const eng::Vec3 foot = c.position - eng::Vec3(0, c.size.y / 2, 0);
        const TrackBlock* road = roadUnder(l.blocks, foot);
        const float surface = road ? surfaceAt(*road, foot) : foot.y;
        const eng::Vec3 volume{road ? std::min(c.size.x, road->size.x) : c.size.x, kCheckpointReach,
                               c.size.z};
        const eng::Vec3 centre{c.position.x, surface - kCheckpointBelow + volume.y / 2, c.position.z};
        auto& g = posed(e, cps, "Checkpoint" + std::to_string(i), centre, c.rotation);
        box(g, volume, true);
        gate(e, g, c.size, c.color, c.position.y - centre.y);
        g.setActive(i++ == 0);  // a chain: each one passed shows the next
        g.addComponent<cpgetter>().thiscp = g;
        if (!out.checkpoints.empty()) out.checkpoints.back()->getComponent<cpgetter>()->NExtcp = g;
        out.checkpoints.push_back(&g);
    }

    auto& nitro = group(e, root, "Nitro");
    i = 0;
    for (const auto& n : l.nitro) {
        auto& g = posed(e, nitro, "Nitro" + std::to_string(i++), n.position, n.rotation);
        box(g, n.size, true);
        auto& s = g.addComponent<eng::Sprite>();
        s.picture = "nitro";
        s.color = n.color;
        s.size = n.size.y;
        g.addComponent<nos>().Max = n.max;
    }

    auto& panes = group(e, root, "Glass");
    i = 0;
    for (const auto& p : l.glass)
        pane(e, posed(e, panes, "Glass" + std::to_string(i++), p.position, p.rotation), p);

    auto& hurdles = group(e, root, "Hurdles");
    i = 0;
    for (const auto& h : l.hurdles) {
        auto& g = posed(e, hurdles, "Hurdle" + std::to_string(i++), h.position, h.rotation, "hurderl");
        box(g, h.size, false);
        auto& rb = g.addComponent<eng::Rigidbody>();
        rb.mass = 60;  // knocked aside by the car, not a wall
        // It stands on the track as placed: settling would take Bullet two seconds of solving
        // every hurdle of the level, each step, to move them by a millimetre at most.
        rb.sleep();
        hurdleLook(e, g, h.size, h.color);
        out.hurdles.push_back(&g);
    }

    auto& spikes = group(e, root, "Spikes");
    i = 0;
    for (const auto& s : l.spikes) {
        auto& g = posed(e, spikes, "Spikes" + std::to_string(i++), s.position, s.rotation, "Sspikes");
        box(g, s.size, true);
        g.addComponent<eng::LegacyAnimation>().clip.name = "spikes";
        out.spikes.push_back(&g);
        spikesLook(e, g, s.size, s.color);
    }

    auto& props = group(e, root, "Props");
    for (const auto& p : l.props) {
        auto& g = posed(e, props, p.kind, p.position, p.rotation, p.tag);
        if (p.motion.spin != 0 || glm::length(p.motion.slide) > 0) {
            g.addComponent<MovingProp>().motion = p.motion;
            if (p.solid) g.addComponent<eng::Rigidbody>().isKinematic = true;
        }
        if (p.kind == "arch") {
            gate(e, g, p.size, p.color);  // a gate the road runs through
            if (p.solid) {
                for (float x : {-p.size.x / 2, p.size.x / 2}) {
                    auto& post = e.create("Post", &g);
                    post.transform().setLocalPosition({x, 0, 0});
                    box(post, {0.6f, p.size.y, 0.6f}, false);
                }
            }
            continue;
        }
        g.transform().setLocalScale(p.size);
        bool round = p.kind == "pillar" || p.kind == "tree" || p.kind == "barrel" || p.kind == "crane";
        auto& r = look(g, round ? eng::MeshKind::Cylinder : eng::MeshKind::Box, p.color);
        dressProp(r, l.mode, p.kind);
        if (p.solid) box(g, {1, 1, 1}, false);
    }
    dressLevel(e, root, l);

    auto& fin = posed(e, root, "FinishZone", l.finish.position, l.finish.rotation, "finish");
    box(fin, l.finish.size, true);
    gate(e, fin, l.finish.size, {1, 1, 1, 1});
    auto& line = part(e, fin, eng::MeshKind::Box, {0, -l.finish.size.y / 2 + 0.02f, 0},
                      {l.finish.size.x, 0.05f, 2}, {1, 1, 1, 1});
    line.texture = "chequer";
    line.textureScale = 2;
    out.finish = &fin;
    // The burst over the finish gate, set off by whatever arrives first.
    auto& end = posed(e, root, "EndBurst", l.finish.position, l.finish.rotation);
    box(end, l.finish.size, true);
    auto& burst = e.create("Burst", &end);
    burst.transform().setLocalPosition({0, l.finish.size.y / 2, 0});
    auto& b = burst.addComponent<eng::ParticleBurst>();
    b.count = 120;
    b.speed = 11;
    burst.setActive(false);
    end.addComponent<endpartiii>().particllles = burst;

    // The helicopter's drop-off triggers (used on the first level of a mode).
    auto& drop = group(e, root, "DropOff");
    box(posed(e, drop, "Start", l.heliStart.position, l.heliStart.rotation, "start"), l.heliStart.size, true);
    box(posed(e, drop, "Off", l.heliOff.position, l.heliOff.rotation, "off"), l.heliOff.size, true);

    auto& fail = posed(e, root, "FailureVolume", l.failure.position, eng::Quat(1, 0, 0, 0));
    box(fail, l.failure.size, true);
    // A floor inside the volume's bottom: a fallen car comes to rest in the volume instead of
    // falling on through it, so it enters once per fall.
    auto& floor = e.create("Floor", &fail);
    floor.transform().setLocalPosition({0, -l.failure.size.y / 2 - 0.5f, 0});
    box(floor, {l.failure.size.x, 3, l.failure.size.z}, false);
    out.failure = &fail;
    return out;
}

}  // namespace content
