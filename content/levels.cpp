#include "content/levels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "content/level_json.h"

namespace content {

namespace {

constexpr float kOverlap = 0.3f;      // m each box reaches into the next, so joints carry no seam
constexpr float kCurveStepDeg = 5;    // one box per this many degrees of a curve
constexpr float kRailWidth = 0.5f;    // m, a bend's barrier, standing on the road's edge
constexpr float kRailLeadIn = 6;      // m a barrier's start bends out over, away from the road
constexpr float kRailLeadOut = 0.4f;  // m beyond the road's edge the lead-in begins
constexpr float kLineStep = 8;        // m between driving-line points on straight stretches
constexpr int kMaxIndex = 15;         // the Duda Dera layout serves up to index 15

// Upper bounds of a level, far above any level of ours, so that a hostile or mistaken file is refused
// at once instead of taking the memory or the time of the game (docs/levels.md lists them).
constexpr std::size_t kMaxPieces = 500;
constexpr std::size_t kMaxBlocks = 4000;     // boxes the pieces make (a curve makes one per 5 degrees)
constexpr float kMaxTrackLength = 50000;     // m
constexpr std::size_t kMaxPlacements = 500;  // in each list: zones, coin rows, checkpoints, ...
constexpr std::size_t kMaxCoins = 2000;      // coins over every row
constexpr std::size_t kMaxLinePoints = 20000;
constexpr float kMaxPlacementSize = 1000;  // m on each axis
constexpr float kMaxSpikesWidth = 100;     // m: one tine per metre

const std::set<std::string> kZoneTags = {"abstunt",     "abstunt1",    "abstunt2",  "abstunt3", "abstunt4",
                                         "abstunt_end", "start_stunt", "End_stunt", "lose",     "grip",
                                         "finish2",     "slow",        "slow2",     "fast"};
const std::set<std::string> kPropTags = {"booost", "start", "off"};

struct PropKind {
    eng::Vec3 size;
    eng::Color color;
};
const std::map<std::string, PropKind> kProps = {
    {"pillar", {{2, 20, 2}, {0.55f, 0.55f, 0.6f, 1}}},       {"tree", {{3, 8, 3}, {0.2f, 0.55f, 0.25f, 1}}},
    {"building", {{20, 40, 20}, {0.45f, 0.5f, 0.6f, 1}}},    {"arch", {{14, 10, 2}, {0.9f, 0.5f, 0.1f, 1}}},
    {"barrel", {{1.2f, 1.6f, 1.2f}, {0.8f, 0.2f, 0.1f, 1}}}, {"rock", {{6, 4, 6}, {0.45f, 0.4f, 0.35f, 1}}},
    {"sign", {{4, 3, 0.3f}, {1, 0.85f, 0.1f, 1}}},           {"crane", {{3, 45, 3}, {1, 0.75f, 0.1f, 1}}},
};

// Default width and colour of each piece, the colours per mode: Duda Dera's sunlit asphalt and
// orange ramps, Impossible's pale beams and violet bends, Deadly's black steel with hazard yellow.
struct PieceKind {
    float width;
    eng::Color color[kLevelModes];
};
const std::map<std::string, PieceKind> kPieces = {
    {"straight", {10, {{0.35f, 0.36f, 0.4f, 1}, {0.78f, 0.82f, 0.9f, 1}, {0.2f, 0.2f, 0.22f, 1}}}},
    {"ramp", {10, {{0.95f, 0.55f, 0.1f, 1}, {0.35f, 0.8f, 0.95f, 1}, {0.95f, 0.78f, 0.1f, 1}}}},
    {"curve", {10, {{0.3f, 0.45f, 0.75f, 1}, {0.55f, 0.35f, 0.85f, 1}, {0.55f, 0.12f, 0.1f, 1}}}},
    {"jump", {10, {{0.95f, 0.25f, 0.2f, 1}, {0.95f, 0.45f, 0.7f, 1}, {0.95f, 0.4f, 0.05f, 1}}}},
    {"beam", {3, {{0.85f, 0.85f, 0.9f, 1}, {0.92f, 0.94f, 1, 1}, {0.5f, 0.5f, 0.52f, 1}}}},
    {"platform", {24, {{0.3f, 0.32f, 0.35f, 1}, {0.4f, 0.42f, 0.55f, 1}, {0.28f, 0.26f, 0.25f, 1}}}},
};

// Each mode's own light: Duda Dera a hazy desert noon, Impossible a cold dusk high over the sea,
// Deadly a night over a plant by a sea of slag, its haze lit from below by the glow.
// clang-format off
const LevelLook kLooks[kLevelModes] = {
    // zenith                 horizon                  sun                 pitch yaw  water                    ground
    {{0.2f, 0.45f, 0.9f, 1},  {0.86f, 0.82f, 0.7f, 1}, {1, 0.95f, 0.85f, 1}, 55, -30, {0.15f, 0.5f, 0.6f, 1},  {0.76f, 0.66f, 0.45f, 1}},
    {{0.1f, 0.12f, 0.38f, 1}, {0.95f, 0.62f, 0.48f, 1}, {1, 0.75f, 0.55f, 1}, 20, 60,  {0.05f, 0.22f, 0.45f, 1}, {0.3f, 0.35f, 0.3f, 1}},
    {{0.02f, 0.03f, 0.08f, 1}, {0.34f, 0.16f, 0.1f, 1}, {0.6f, 0.63f, 0.8f, 1},  35, 140, {0.7f, 0.2f, 0.03f, 1}, {0.2f, 0.16f, 0.14f, 1}},
};
// clang-format on

eng::Vec3 headingOf(float yawDeg) {
    float r = yawDeg * eng::kDeg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}
eng::Quat yawQuat(float yawDeg) { return eng::angleAxis(yawDeg, eng::kUp); }

struct Sample {
    float s;
    eng::Vec3 pos;  // on the top surface, centre of the track
    float yaw;      // heading of the stretch that ends here
};

// Lays pieces end to end from the start pose.
class Turtle {
public:
    explicit Turtle(const Pose& start) : pos_(start.position), yaw_(start.yaw) {
        samples_.push_back({0, pos_, yaw_});
    }

    // A flat or sloped slab from the cursor, `run` m along the heading, rising `rise`.
    void slab(LevelData& out, const std::string& kind, float run, float rise, float width, float thick,
              eng::Color color, float extraOverlap = 0, float headingYaw = NAN, float roll = 0) {
        float h = std::isnan(headingYaw) ? yaw_ : headingYaw;
        eng::Vec3 end = pos_ + headingOf(h) * run + eng::Vec3(0, rise, 0);
        float slope = std::hypot(run, rise);
        float pitch = std::atan2(rise, run) * eng::kRad2Deg;
        TrackBlock b;
        b.kind = kind;
        b.rotation = yawQuat(h) * eng::angleAxis(-pitch, eng::kRight) * eng::angleAxis(roll, eng::kForward);
        b.position = (pos_ + end) * 0.5f - (b.rotation * eng::kUp) * (thick / 2);
        b.size = {width, thick, slope + 2 * kOverlap + extraOverlap};
        b.color = color;
        out.blocks.push_back(b);
        moveTo(end, slope, h, run > kLineStep * 1.5f);
    }
    // Empty space (a jump's gap): the cursor flies on.
    void gap(float run, float newHeight) {
        eng::Vec3 end = pos_ + headingOf(yaw_) * run;
        end.y = newHeight;
        moveTo(end, std::hypot(run, newHeight - pos_.y), yaw_, false);
    }
    void turn(float deg) { yaw_ += deg; }
    /// Whether the piece laid last stood barriers on its edges (the next one's run on from them).
    bool railed = false;

    eng::Vec3 pos() const { return pos_; }
    float yaw() const { return yaw_; }
    float length() const { return s_; }
    const std::vector<Sample>& samples() const { return samples_; }

    // Pose on the centre line at distance s.
    Sample at(float s) const {
        if (samples_.size() < 2) return samples_.back();
        // The first sample at or past s (the last one when s is past the end); samples grow along s.
        auto it = std::lower_bound(samples_.begin() + 1, samples_.end() - 1, s,
                                   [](const Sample& x, float v) { return x.s < v; });
        const Sample &a = *(it - 1), &b = *it;
        float t = b.s > a.s ? (s - a.s) / (b.s - a.s) : 0;
        return {s, eng::lerp(a.pos, b.pos, t), b.yaw};
    }

private:
    void moveTo(const eng::Vec3& end, float dist, float heading, bool subdivide) {
        if (subdivide) {
            int n = static_cast<int>(dist / kLineStep);
            for (int i = 1; i < n; ++i) {
                float t = static_cast<float>(i) / n;
                samples_.push_back({s_ + dist * t, eng::lerp(pos_, end, t), heading});
            }
        }
        s_ += dist;
        pos_ = end;
        samples_.push_back({s_, pos_, heading});
    }
    eng::Vec3 pos_;
    float yaw_;
    float s_ = 0;
    std::vector<Sample> samples_;
};

// The speed to leave a kicker at, rising at `angle` (rad), so as to touch down `reach` m further on,
// `drop` m below the lip: the flight of a thrown point, which the car's centre follows closely.
float takeoffSpeed(float angle, float reach, float drop) {
    float c = std::cos(angle), h = reach * std::tan(angle) + drop;
    if (h <= 0.1f) return 0;  // a landing above the flight: no speed helps, the line gives no cap
    return std::sqrt(9.81f * reach * reach / (2 * c * c * h));
}

// Narrow roads are driven slower, so a small steering error stays on the road.
float narrowCap(float width) { return width < 8 ? 10 + 3.5f * width : 0; }

struct SpeedCap {
    std::size_t sample;  // index into the turtle's samples
    float speed;         // m/s
};

// A low barrier on both edges of a box of road, standing on its top, inside the road. In a bend
// (`turnDeg` the slice's turn, `radius` the centre line's) each side's boxes are as long as their
// own radius asks, so their outer corners meet: the road's own length, right for the outer edge,
// left the inner rail's ends sticking out into the bend, teeth a car's flank caught on and stopped.
void railBlock(LevelData& out, const TrackBlock& road, float width, float thick, float height,
               float radius = 0, float turnDeg = 0) {
    for (float side : {-1.0f, 1.0f}) {
        TrackBlock r = road;
        r.kind = "rail";
        float length = road.size.z;
        if (radius > 0) {
            // A right turn (positive) bends about a centre on the right (+x) side.
            const float inward = turnDeg > 0 ? side : -side;
            const float at = radius - inward * (width - kRailWidth) / 2;
            if (inward > 0) r.kind = "inner rail";
            length =
                2 * (at + kRailWidth / 2) * std::tan(std::fabs(turnDeg) / 2 * eng::kDeg2Rad) + 2 * kOverlap;
        }
        r.size = {kRailWidth, height, length};
        r.position += road.rotation * eng::Vec3(side * (width - kRailWidth) / 2, (thick + height) / 2, 0);
        out.rails.push_back(r);
    }
}

// Where barriers begin, each bends out past the road's edge over the last metres before: a car
// coming in wide meets a slanted face that turns it in, not a blunt end it climbs and sticks on.
// Barriers that run on from the piece before need none.
void railLeadIn(LevelData& out, const Turtle& t, float pitch, float width, float height) {
    if (t.railed) return;
    const eng::Quat frame = yawQuat(t.yaw()) * eng::angleAxis(-pitch * eng::kRad2Deg, eng::kRight);
    for (float side : {-1.0f, 1.0f}) {
        const eng::Vec3 end(side * (width - kRailWidth) / 2, height / 2, 0);
        const eng::Vec3 begin(side * (width + kRailWidth) / 2 + side * kRailLeadOut, height / 2,
                              -kRailLeadIn);
        const eng::Vec3 d = end - begin;
        TrackBlock r;
        r.kind = "rail";
        r.rotation = frame * yawQuat(std::atan2(d.x, d.z) * eng::kRad2Deg);
        r.position = t.pos() + frame * ((begin + end) * 0.5f);
        r.size = {kRailWidth, height, glm::length(d) + kRailWidth};
        out.rails.push_back(r);
    }
}

void readPiece(const Node& p, Turtle& t, LevelData& out, std::vector<SpeedCap>& caps) {
    std::string kind = p.text("kind");
    auto k = kPieces.find(kind);
    if (k == kPieces.end())
        p.fail("kind", "must be straight, ramp, curve, jump, beam or platform, not \"" + kind + "\"");
    float width = p.number("width", k->second.width, 1, 200);
    float thick = p.number("thickness", 1, 0.1f, 50);
    eng::Color color = p.color("color", k->second.color[out.mode]);
    if (kind == "curve") {
        float radius = p.number("radius", {}, width / 2 + 1, 2000);
        float angle = p.number("angle", {}, -360, 360);
        if (angle == 0) p.fail("angle", "must not be 0");
        float rise = p.number("rise", 0, -500, 500);
        // Banked: the road tilts into the bend, easing in and out over the first and last slices.
        float bank = p.number("bank", 0, 0, 45);
        // A low barrier along both edges, where a new player meets a bend: a car that runs wide
        // scrapes along it instead of falling.
        float rails = p.number("rails", 0, 0, 3);
        std::size_t first = t.samples().size();
        if (rails > 0)
            railLeadIn(out, t, std::atan2(rise, std::fabs(angle) * eng::kDeg2Rad * radius), width, rails);
        int n = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / kCurveStepDeg)));
        float step = angle / n;
        float chord = 2 * radius * std::sin(std::fabs(step) / 2 * eng::kDeg2Rad);
        // The outer corners of neighbouring slices meet when each reaches this much further.
        float extra = width * std::tan(std::fabs(step) / 2 * eng::kDeg2Rad);
        const float ease = std::min(3.0f, static_cast<float>(n) / 2);
        for (int i = 0; i < n; ++i) {
            float heading = t.yaw() + step / 2;
            float fi = static_cast<float>(i);
            float in = std::min({1.0f, (fi + 0.5f) / ease, (static_cast<float>(n) - fi - 0.5f) / ease});
            float roll = -bank * in * (angle > 0 ? 1.0f : -1.0f);
            t.slab(out, kind, chord, rise / n, width, thick, color, extra, heading, roll);
            if (rails > 0) railBlock(out, out.blocks.back(), width, thick, rails, radius, step);
            t.turn(step);
        }
        if (float cap = narrowCap(width))
            for (std::size_t i = first; i < t.samples().size(); ++i) caps.push_back({i, cap});
        t.railed = rails > 0;
        return;
    }
    if (kind == "jump") {
        float rise = p.number("rise", 3, 0.1f, 100);
        float kicker = p.number("kickerLength", 10, 1, 200);
        float gap = p.number("gap", {}, 1, 300);
        float base = t.pos().y;
        float landing = p.number("landing", 0, -500, 500);
        t.slab(out, kind, kicker, rise, width, thick, color);
        // Aim a few metres past the gap's far edge, so a little too slow still lands on the deck.
        float reach = gap + std::max(6.0f, gap * 0.25f);
        float v = takeoffSpeed(std::atan2(rise, kicker), reach, rise - landing);
        if (v > 0) caps.push_back({t.samples().size() - 1, v});
        t.gap(gap, base + landing);
        t.railed = false;
        return;
    }
    float length = p.number("length", {}, 1, 2000);
    float rise = kind == "ramp" ? p.number("rise", {}, -500, 500) : p.number("rise", 0, -500, 500);
    float rails = p.number("rails", 0, 0, 3);
    std::size_t first = t.samples().size();
    if (rails > 0) railLeadIn(out, t, std::atan2(rise, length), width, rails);
    t.slab(out, kind, length, rise, width, thick, color);
    if (rails > 0) railBlock(out, out.blocks.back(), width, thick, rails);
    t.railed = rails > 0;
    if (float cap = narrowCap(width))
        for (std::size_t i = first - 1; i < t.samples().size(); ++i) caps.push_back({i, cap});
}

// After each piece: the track as a whole stays within the bounds of a level.
void checkTrack(const Node& p, const Turtle& t, const LevelData& out) {
    if (out.blocks.size() > kMaxBlocks)
        p.fail("", "makes the track more than " + std::to_string(kMaxBlocks) + " boxes");
    if (t.length() > kMaxTrackLength)
        p.fail("", "makes the track longer than " + std::to_string(static_cast<int>(kMaxTrackLength)) + " m");
    const eng::Vec3 at = t.pos();
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(at[i]) <= kMaxCoordinate))
            p.fail("", "takes the track further than " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                           " m from the origin");
}

struct Defaults {
    eng::Vec3 size;
    float up;  // m from the track surface to the placement's centre
    eng::Color color;
};

// A placement either "at" a distance along the track (with "side" and "up") or at a world "position".
Placement place(const Node& n, const Turtle& t, const std::string& kind, const std::string& tag,
                const Defaults& d) {
    Placement p;
    p.kind = kind;
    p.tag = tag;
    p.size = n.vec3("size", d.size);
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) n.fail("size", "must be above 0 on every axis");
    if (std::max({p.size.x, p.size.y, p.size.z}) > kMaxPlacementSize)
        n.fail("size",
               "must be at most " + std::to_string(static_cast<int>(kMaxPlacementSize)) + " on every axis");
    p.color = n.color("color", d.color);
    float yaw = n.number("yaw", 0, -360, 360);
    if (n.has("position")) {
        if (n.has("at")) n.fail("at", "cannot be given together with position");
        p.position = n.vec3("position");
        p.rotation = yawQuat(yaw);
        return p;
    }
    float s = n.number("at", {}, 0, t.length());
    p.at = s;
    Sample a = t.at(s);
    eng::Vec3 right = yawQuat(a.yaw) * eng::kRight;
    p.position =
        a.pos + right * n.number("side", 0, -500, 500) + eng::Vec3(0, n.number("up", d.up, -500, 500), 0);
    p.rotation = yawQuat(a.yaw + yaw);
    return p;
}

const char* modeName(int mode) {
    static const char* names[kLevelModes] = {"Duda", "Impossible", "Deadly"};
    return names[mode];
}

}  // namespace

LevelData parseLevel(const nlohmann::json& j) {
    Node root(j, "");
    LevelData out;
    if (root.integer("format") != 1) root.fail("format", "must be 1");
    out.mode = root.integer("mode", {}, 0, kLevelModes - 1);
    out.index = root.integer("index", {}, 0, kMaxIndex);
    out.name = root.text("name", std::string(modeName(out.mode)) + " " + std::to_string(out.index + 1));
    out.par = root.number("par", 0, 0, 3600);
    Node start = root.object("start");
    out.start.position = start.vec3("position");
    out.start.yaw = start.number("yaw", 0, -360, 360);

    out.look = kLooks[out.mode];
    if (root.has("look")) {
        Node l = root.object("look");
        out.look.zenith = l.color("sky", out.look.zenith);
        out.look.horizon = l.color("horizon", out.look.horizon);
        out.look.sun = l.color("sun", out.look.sun);
        out.look.sunPitch = l.number("sunPitch", out.look.sunPitch, 5, 90);
        out.look.sunYaw = l.number("sunYaw", out.look.sunYaw, -360, 360);
        out.look.water = l.color("water", out.look.water);
        out.look.ground = l.color("ground", out.look.ground);
    }

    Turtle t(out.start);
    auto pieces = root.array("pieces", true, kMaxPieces);
    if (pieces.empty()) root.fail("pieces", "must hold at least one piece");
    std::vector<SpeedCap> caps;
    for (const Node& p : pieces) {
        PieceSpan span{p.text("kind"), t.length(), t.length(), t.pos().y, t.pos().y};
        const eng::Vec3 from = t.pos();
        readPiece(p, t, out, caps);
        checkTrack(p, t, out);
        span.to = t.length();
        span.toY = t.pos().y;
        span.run = glm::length(eng::Vec3(t.pos().x - from.x, 0, t.pos().z - from.z));
        if (span.kind == "jump") {
            span.rise = p.number("rise", 3, 0.1f, 100);
            span.kickerLength = p.number("kickerLength", 10, 1, 200);
            span.gap = p.number("gap", {}, 1, 300);
            span.lipAt = span.from + std::hypot(span.kickerLength, span.rise);
        }
        out.pieces.push_back(span);
    }
    out.length = t.length();
    {
        Sample sp = t.at(start.number("spawnAt", std::min(8.0f, out.length / 2), 0, out.length));
        out.spawn = {sp.pos, sp.yaw};
    }

    const eng::Color none{1, 1, 1, 0};
    for (const Node& z : root.array("zones", false, kMaxPlacements)) {
        std::string tag = z.text("tag");
        if (!kZoneTags.count(tag)) z.fail("tag", "\"" + tag + "\" is not a zone tag");
        Defaults d{{14, 8, 4}, 0, none};
        d.up = z.vec3("size", d.size).y / 2;
        out.zones.push_back(place(z, t, "zone", tag, d));
    }
    for (const Node& c : root.array("coins", false, kMaxPlacements)) {
        int count = c.integer("count", 1, 1, 100);
        if (out.coins.size() + static_cast<std::size_t>(count) > kMaxCoins)
            c.fail("count", "makes more than " + std::to_string(kMaxCoins) + " coins in the level");
        float spacing = c.number("spacing", 4, 0.5f, 100);
        Placement first = place(c, t, "coin", "coin", {{1.4f, 1.4f, 0.3f}, 1.2f, {1, 0.84f, 0.1f, 1}});
        // A row laid along the track follows it, through bends too: laid straight on from its first
        // coin, a row that ran into a bend left the road for the void beside it.
        const Sample base = t.at(std::max(first.at, 0.0f));
        const eng::Vec3 offset = first.at < 0 ? eng::Vec3(0) : first.position - base.pos;
        const float side = glm::dot(offset, yawQuat(base.yaw) * eng::kRight);
        for (int i = 0; i < count; ++i) {
            Placement p = first;
            const float along = spacing * static_cast<float>(i);
            const Sample a = t.at(std::min(first.at + along, t.length()));
            if (first.at < 0 || a.yaw == base.yaw) {
                p.position += (first.rotation * eng::kForward) * along;
            } else {
                p.at = a.s;
                p.position = a.pos + yawQuat(a.yaw) * eng::kRight * side + eng::Vec3(0, offset.y, 0);
                p.rotation = first.rotation * glm::inverse(yawQuat(base.yaw)) * yawQuat(a.yaw);
            }
            out.coins.push_back(p);
        }
    }
    for (const Node& c : root.array("checkpoints", false, kMaxPlacements))
        out.checkpoints.push_back(
            place(c, t, "checkpoint", "Untagged", {{16, 8, 3}, 4, {0.2f, 0.9f, 0.4f, 1}}));
    for (const Node& c : root.array("nitro", false, kMaxPlacements)) {
        out.nitro.push_back(place(c, t, "nitro", "Untagged", {{3, 3, 1}, 1.5f, {0.2f, 0.6f, 1, 1}}));
        out.nitro.back().max = c.integer("max", 75, 1, 179);
    }
    for (const Node& c : root.array("glass", false, kMaxPlacements))
        out.glass.push_back(place(c, t, "glass", "Untagged", {{10, 6, 0.3f}, 3, {0.65f, 0.85f, 1, 0.35f}}));
    {
        // The drop-off: by default right above the start and on up the track. Given, it needs both
        // triggers: a helicopter that never meets one leaves the bike hidden.
        float spawnAt = start.number("spawnAt", std::min(8.0f, out.length / 2), 0, out.length);
        nlohmann::json fallback = {{"start", {{"at", spawnAt}}},
                                   {"off", {{"at", std::min(spawnAt + 30, out.length)}}}};
        const bool given = root.has("helicopter");
        Node h = given ? root.object("helicopter") : Node(fallback, "helicopter");
        if (!h.has("start")) h.fail("start", "missing: the helicopter needs its \"start\" trigger");
        if (!h.has("off")) h.fail("off", "missing: the helicopter needs its \"off\" trigger");
        out.heliStart = place(h.object("start"), t, "trigger", "start", {{10, 8, 10}, 8, {1, 1, 1, 0}});
        out.heliOff = place(h.object("off"), t, "trigger", "off", {{14, 10, 14}, 25, {1, 1, 1, 0}});
    }
    for (const Node& c : root.array("hurdles", false, kMaxPlacements))
        out.hurdles.push_back(place(c, t, "hurdle", "hurderl", {{3, 1.2f, 0.6f}, 0.6f, {1, 0.9f, 0.1f, 1}}));
    for (const Node& c : root.array("spikes", false, kMaxPlacements)) {
        out.spikes.push_back(place(c, t, "spikes", "Sspikes", {{8, 0.8f, 3}, 0.4f, {0.7f, 0.7f, 0.75f, 1}}));
        if (out.spikes.back().size.x > kMaxSpikesWidth)
            c.fail("size",
                   "must be at most " + std::to_string(static_cast<int>(kMaxSpikesWidth)) + " m wide");
    }
    for (const Node& c : root.array("props", false, kMaxPlacements)) {
        std::string kind = c.text("kind");
        auto k = kProps.find(kind);
        if (k == kProps.end()) c.fail("kind", "\"" + kind + "\" is not a prop kind");
        std::string tag = c.text("tag", "Untagged");
        if (tag != "Untagged" && !kPropTags.count(tag)) c.fail("tag", "\"" + tag + "\" is not a prop tag");
        eng::Vec3 size = c.vec3("size", k->second.size);
        Placement p = place(c, t, kind, tag, {k->second.size, size.y / 2, k->second.color});
        p.solid = c.has("solid") ? c.json()["solid"].is_boolean() && c.json()["solid"].get<bool>() : false;
        if (c.has("solid") && !c.json()["solid"].is_boolean()) c.fail("solid", "must be true or false");
        p.motion.spin = c.number("spin", 0, -720, 720);
        p.motion.slide = c.vec3("slide", eng::Vec3(0));
        if (glm::length(p.motion.slide) > 200) c.fail("slide", "must be at most 200 m long");
        p.motion.period = c.number("period", 4, 0.5f, 120);
        out.props.push_back(p);
    }

    nlohmann::json finishDefault = {{"at", std::max(0.0f, out.length - 8)}};
    const nlohmann::json& fj = root.has("finish") ? j["finish"] : finishDefault;
    if (!fj.is_object()) root.fail("finish", "must be an object");
    out.finish = place(Node(fj, "finish"), t, "finish", "finish", {{16, 8, 4}, 4, {1, 1, 1, 1}});

    // The failure volume: a wide slab under the lowest part of the track, or with its top at a
    // given height (just above the water or the ground).
    eng::Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& b : out.blocks)
        for (int c = 0; c < 8; ++c) {
            eng::Vec3 corner((c & 1 ? 0.5f : -0.5f) * b.size.x, (c & 2 ? 0.5f : -0.5f) * b.size.y,
                             (c & 4 ? 0.5f : -0.5f) * b.size.z);
            eng::Vec3 w = b.position + b.rotation * corner;
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    float top = lo.y - 20;
    if (root.has("failure")) {
        Node f = root.object("failure");
        if (f.has("top") && f.has("depth")) f.fail("top", "cannot be given together with depth");
        top = f.has("top") ? f.number("top", {}, -1000, lo.y) : lo.y - f.number("depth", 20, 0, 1000);
    }
    const float margin = 300, height = 40;
    out.failure.kind = "failure";
    out.failure.tag = "Untagged";
    out.failure.size = {hi.x - lo.x + 2 * margin, height, hi.z - lo.z + 2 * margin};
    out.failure.position = {(lo.x + hi.x) / 2, top - height / 2, (lo.z + hi.z) / 2};

    if (root.has("line")) {
        for (const Node& p : root.array("line", false, kMaxLinePoints)) {
            const auto& v = p.json();
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                p.fail("", "must be [x, y, z]");
            eng::Vec3 point;
            for (int i = 0; i < 3; ++i) {
                const double c = v[static_cast<std::size_t>(i)].get<double>();
                if (!(std::fabs(c) <= kMaxCoordinate))
                    p.fail("", "must be [x, y, z], each from -" +
                                   std::to_string(static_cast<int>(kMaxCoordinate)) + " to " +
                                   std::to_string(static_cast<int>(kMaxCoordinate)));
                point[i] = static_cast<float>(c);
            }
            out.line.push_back(point);
        }
        if (out.line.size() < 2) root.fail("line", "must hold at least two points");
    } else {
        for (const auto& s : t.samples()) out.line.push_back(s.pos);
    }
    // Each cap goes to its own point of the track's line; a line the file draws gets it at the
    // point nearest its place.
    const bool ownLine = root.has("line");
    out.lineSpeed.assign(out.line.size(), 0);
    for (const SpeedCap& c : caps) {
        const eng::Vec3 at = t.samples()[c.sample].pos;
        std::size_t best = ownLine ? 0 : c.sample;
        for (std::size_t i = 1; ownLine && i < out.line.size(); ++i)
            if (glm::distance(out.line[i], at) < glm::distance(out.line[best], at)) best = i;
        float& v = out.lineSpeed[best];
        v = v > 0 ? std::min(v, c.speed) : c.speed;
    }
    return out;
}

std::filesystem::path levelsDir() { return assetsDir() / "levels"; }

bool loadLevelFile(const std::filesystem::path& file, LevelData& out, eng::Log& log) {
    try {
        out = parseLevel(readJsonFile(file));
        out.file = file;
        return true;
    } catch (const DataError& e) {
        log.warn(dataErrorLine(file, e.field, e.what()) + " (level left out)");
    } catch (const nlohmann::json::exception& e) {
        log.warn(dataErrorLine(file, "", e.what()) + " (level left out)");
    }
    return false;
}

namespace {

// The level files of `dir` in name order; what is left out is logged.
std::vector<std::filesystem::path> levelFiles(const std::filesystem::path& dir, eng::Log& log) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        if (f.path().extension() != ".json") continue;
        // A pipe named like a level would block the load for ever; a folder cannot be one.
        std::error_code fileEc;
        if (!f.is_regular_file(fileEc)) {
            log.warn(dataErrorLine(f.path(), "", "is not a regular file (level left out)"));
            continue;
        }
        files.push_back(f.path());
    }
    if (ec) log.warn(dataErrorLine(dir, "", "cannot be listed: " + ec.message()));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<LevelData> loadFiles(const std::vector<std::filesystem::path>& files, eng::Log& log) {
    std::vector<LevelData> out;
    std::map<std::pair<int, int>, std::filesystem::path> taken;
    for (const auto& f : files) {
        LevelData l;
        if (!loadLevelFile(f, l, log)) continue;
        auto [it, fresh] = taken.emplace(std::pair{l.mode, l.index}, f);
        if (!fresh) {
            log.warn(dataErrorLine(f, "index",
                                   "mode " + std::to_string(l.mode) + " level " + std::to_string(l.index) +
                                       " is already given by " + it->second.filename().string() +
                                       " (level left out)"));
            continue;
        }
        out.push_back(std::move(l));
    }
    std::sort(out.begin(), out.end(), [](const LevelData& a, const LevelData& b) {
        return std::pair{a.mode, a.index} < std::pair{b.mode, b.index};
    });
    return out;
}

}  // namespace

std::vector<LevelData> loadLevels(const std::filesystem::path& dir, eng::Log& log) {
    return loadFiles(levelFiles(dir, log), log);
}

std::shared_ptr<const std::vector<LevelData>> keptLevels(const std::filesystem::path& dir, eng::Log& log) {
    struct Stamp {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        std::filesystem::path dir;
        std::vector<Stamp> stamps;
        std::vector<std::string> logged;
        std::shared_ptr<const std::vector<LevelData>> levels;
    };
    static std::mutex guard;
    static Kept kept;
    eng::Log listing;
    const auto files = levelFiles(dir, listing);
    std::vector<Stamp> stamps;
    for (const auto& f : files) {
        std::error_code ec;
        Stamp s{f, std::filesystem::file_size(f, ec), std::filesystem::last_write_time(f, ec)};
        if (ec) s.size = ~std::uintmax_t{0};  // unreadable: read (and refuse) it again every time
        stamps.push_back(std::move(s));
    }
    std::lock_guard lock(guard);
    const bool unreadable = std::any_of(stamps.begin(), stamps.end(),
                                        [](const Stamp& s) { return s.size == ~std::uintmax_t{0}; });
    if (!kept.levels || kept.dir != dir || kept.stamps != stamps || unreadable) {
        eng::Log read;
        kept.levels = std::make_shared<const std::vector<LevelData>>(loadFiles(files, read));
        kept.dir = dir;
        kept.stamps = std::move(stamps);
        kept.logged = read.lines();
    }
    for (const auto& line : listing.lines()) log.warn(line);
    for (const auto& line : kept.logged) log.warn(line);
    return kept.levels;
}

}  // namespace content
