#include "content/level_landscape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace content {

namespace {

// What each mode draws a level file's prop kinds with (the models are made in the frame of the unit
// mesh the prop had, so its size and collider stay as the level gives them).
struct PropModel {
    const char* kind;
    const char* models[kLevelModes];  ///< per mode; empty: the unit mesh
};
// clang-format off
constexpr PropModel kPropModels[] = {
    //  kind         Duda Dera      Impossible   Deadly
    {"building", {"mesa_a",      "tower_a",   "warehouse"}},
    {"crane",    {"spire",       "crane",     "chimney"}},
    {"rock",     {"rock_desert", "islet",     "tank"}},
    {"pillar",   {"pillar",      "pillar",    "lamp"}},
    {"tree",     {"cactus",      "",          ""}},
    {"barrel",   {"barrel",      "barrel",    "barrel"}},
};
// clang-format on

// A piece of a mode's landscape: its model and the range of its size (m).
struct Piece {
    const char* model;
    eng::Vec3 least, most;
    float weight;     ///< how often it is picked, against the mode's others
    bool aboveTrack;  ///< as tall as the track is high, and then some (the sky city's towers)
    bool onPad;       ///< stands on a concrete pad (the night plant's sea is molten)
};
// clang-format off
constexpr Piece kDesert[] = {
    {"mesa_a",      {50, 25, 45}, {110, 60, 100}, 3, false, false},
    {"mesa_b",      {35, 35, 35}, {70, 80, 70},   2, false, false},
    {"spire",       {8, 30, 8},   {14, 60, 14},   2, false, false},
    {"rock_desert", {6, 4, 6},    {16, 10, 14},   3, false, false},
    {"cactus",      {3, 6, 3},    {4.5f, 10, 4.5f}, 3, false, false},
    {"dune",        {50, 5, 30},  {110, 12, 70},  2, false, false},
};
constexpr Piece kSea[] = {
    {"tower_a", {18, 20, 18}, {30, 70, 30}, 4, true,  false},
    {"tower_b", {22, 30, 22}, {34, 90, 34}, 3, true,  false},
    {"islet",   {20, 5, 20},  {45, 12, 40}, 2, false, false},
    {"buoy",    {2.5f, 4, 2.5f}, {3, 5, 3}, 2, false, false},
    {"bridge",  {8, 10, 40},  {12, 16, 80}, 1, false, false},
};
constexpr Piece kPlant[] = {
    {"chimney",   {6, 50, 6},   {10, 90, 10}, 3, false, true},
    {"crane",     {4, 45, 30},  {5, 65, 40},  2, false, true},
    {"tank",      {16, 12, 16}, {28, 22, 28}, 3, false, true},
    {"warehouse", {30, 12, 40}, {60, 20, 80}, 3, false, true},
    {"lamp",      {1.2f, 9, 1.2f}, {1.4f, 11, 1.4f}, 3, false, true},
};
// clang-format on
struct Landscape {
    const Piece* pieces;
    int count;
};
constexpr Landscape kLandscapes[kLevelModes] = {
    {kDesert, static_cast<int>(std::size(kDesert))},
    {kSea, static_cast<int>(std::size(kSea))},
    {kPlant, static_cast<int>(std::size(kPlant))},
};

constexpr float kClear = 24;     // m from the driving line to a piece's edge, at least
constexpr float kSpacing = 48;   // m along the line between two places for pieces
constexpr float kReachOut = 70;  // m a piece may stand further out than it must
constexpr int kFar = 12;         // pieces on the skyline, far round the track
// Pieces standing further out than this (m beyond kClear) are kept every other time once a level
// has kEnough along its line: from the road they are background, and each costs software GL its
// triangles wherever it is in view. A short level keeps them all, or it would look bare.
constexpr float kFarOut = 40;
constexpr int kEnough = 12;

// The same numbers for the same level, every run and on every machine.
struct Dice {
    std::uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float between(float a, float b) { return a + (b - a) * next(); }
};

const Piece& pick(const Landscape& l, Dice& d) {
    float total = 0;
    for (int i = 0; i < l.count; ++i) total += l.pieces[i].weight;
    float at = d.next() * total;
    for (int i = 0; i < l.count; ++i) {
        at -= l.pieces[i].weight;
        if (at < 0) return l.pieces[i];
    }
    return l.pieces[l.count - 1];
}

// Whether a piece of footprint radius `r` at `p` keeps clear of every point of the line (across
// the ground: a mesa under a high road would still fill the chase camera's view of it).
bool clearOfLine(const std::vector<eng::Vec3>& line, eng::Vec3 p, float r) {
    const float need = (kClear + r) * (kClear + r);
    for (const eng::Vec3& q : line) {
        float dx = q.x - p.x, dz = q.z - p.z;
        if (dx * dx + dz * dz < need) return false;
    }
    return true;
}

// The ground the landscape stands on: the desert floor under the level's failure volume (or the
// sea when that is lower), elsewhere the sea.
float groundOf(const LevelData& l) {
    if (l.mode != 0) return 0;
    return std::max(0.0f, l.failure.position.y + l.failure.size.y / 2 - 2);
}

void place(eng::Engine& e, eng::GameObject& parent, const Piece& piece, eng::Vec3 at, eng::Vec3 size,
           float yaw) {
    auto& g = e.create(piece.model, &parent);
    g.transform().setPosition({at.x, at.y + size.y / 2, at.z});
    g.transform().setEulerAngles({0, yaw, 0});
    g.transform().setLocalScale(size);
    auto& r = g.addComponent<eng::MeshRenderer>();
    r.model = piece.model;
    r.color = {1, 1, 1, 1};
    // Its shadow would fall on the ground beside it, seldom on the road 24 m away: not worth
    // drawing into the sun's map each time it moves.
    r.castShadows = false;
    if (!piece.onPad) return;
    auto& pad = e.create("Pad", &parent);
    pad.transform().setPosition({at.x, at.y - 0.5f, at.z});
    pad.transform().setEulerAngles({0, yaw, 0});
    pad.transform().setLocalScale({size.x * 1.3f + 4, 2, size.z * 1.3f + 4});
    auto& p = pad.addComponent<eng::MeshRenderer>();
    // Plain: a picture costs every pixel it covers a lookup on a software rasteriser, and the
    // pads, seen from far, show none of it.
    p.color = {0.42f, 0.4f, 0.38f, 1};
    p.castShadows = false;
}

}  // namespace

void dressProp(eng::MeshRenderer& r, int mode, const std::string& kind) {
    if (mode < 0 || mode >= kLevelModes) return;
    for (const PropModel& p : kPropModels)
        if (kind == p.kind && *p.models[mode]) {
            r.model = p.models[mode];
            r.color = {1, 1, 1, 1};  // the model's own colours
            return;
        }
}

void dressLevel(eng::Engine& e, eng::GameObject& root, const LevelData& l) {
    if (l.mode < 0 || l.mode >= kLevelModes || l.line.size() < 2) return;
    const Landscape& land = kLandscapes[l.mode];
    auto& group = e.create("Landscape", &root);
    Dice dice{static_cast<std::uint32_t>(l.mode * 1000 + l.index * 37 + 11)};
    const float ground = groundOf(l);
    float highest = ground;
    eng::Vec3 lo = l.line.front(), hi = l.line.front();
    for (const eng::Vec3& p : l.line) {
        highest = std::max(highest, p.y);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto sized = [&](const Piece& piece) {
        eng::Vec3 s{dice.between(piece.least.x, piece.most.x), dice.between(piece.least.y, piece.most.y),
                    dice.between(piece.least.z, piece.most.z)};
        if (piece.aboveTrack) s.y += highest - ground;
        return s;
    };

    // Along the line, on either side, as far out as the piece needs.
    float walked = kSpacing;
    int placed = 0, farOnes = 0;
    for (std::size_t i = 1; i < l.line.size(); ++i) {
        eng::Vec3 a = l.line[i - 1], b = l.line[i];
        eng::Vec3 along = b - a;
        along.y = 0;
        float step = glm::length(along);
        walked += step;
        if (walked < kSpacing || step < 1e-3f) continue;
        walked = 0;
        along /= step;
        const eng::Vec3 right{along.z, 0, -along.x};
        for (float side : {-1.0f, 1.0f}) {
            const Piece& piece = pick(land, dice);
            const eng::Vec3 size = sized(piece);
            const float r = 0.5f * std::hypot(size.x, size.z);
            const float out = kClear + r + dice.between(4, kReachOut);
            eng::Vec3 at = b + right * (side * out) + along * dice.between(-0.4f, 0.4f) * kSpacing;
            at.y = ground;
            const float yaw = dice.between(0, 360);
            if (dice.next() < 0.3f || !clearOfLine(l.line, at, r)) continue;
            // After every throw of the dice, so the pieces kept are where they always were.
            if (placed >= kEnough && out - r > kClear + kFarOut && farOnes++ % 2) continue;
            place(e, group, piece, at, size, yaw);
            ++placed;
        }
    }

    // The skyline: big pieces far round the track, so the horizon is the mode's wherever one looks.
    const eng::Vec3 centre = (lo + hi) * 0.5f;
    const float radius = 0.5f * std::hypot(hi.x - lo.x, hi.z - lo.z) + 220;
    for (int k = 0; k < kFar; ++k) {
        const Piece& piece = land.pieces[k % 2];  // the first two of each mode are its landmarks
        eng::Vec3 size = sized(piece) * 1.6f;
        if (piece.aboveTrack) size.y = std::max(size.y, highest - ground + 40);
        const float a = (static_cast<float>(k) + dice.between(-0.3f, 0.3f)) * 6.2831853f / kFar;
        const float d = radius + dice.between(0, 160);
        eng::Vec3 at{centre.x + std::sin(a) * d, ground, centre.z + std::cos(a) * d};
        if (!clearOfLine(l.line, at, 0.5f * std::hypot(size.x, size.z))) continue;
        place(e, group, piece, at, size, dice.between(0, 360));
    }
}

namespace {

// Whether a box's footprint (centre, yaw, full size), grown by `clear` m all round, meets a road box's.
bool footprintsMeet(eng::Vec3 centre, float yaw, eng::Vec3 size, const TrackBlock& road, float clear) {
    // Corners of each footprint, tested against the other's edges' normals (two boxes in a plane).
    auto corners = [](eng::Vec3 c, eng::Vec3 right, eng::Vec3 ahead, float w, float l) {
        std::array<eng::Vec3, 4> out;
        int k = 0;
        for (float a : {-0.5f, 0.5f})
            for (float b : {-0.5f, 0.5f}) out[k++] = c + right * (a * w) + ahead * (b * l);
        return out;
    };
    const float r = yaw * eng::kDeg2Rad;
    const eng::Vec3 mRight{std::cos(r), 0, -std::sin(r)}, mAhead{std::sin(r), 0, std::cos(r)};
    eng::Vec3 rRight = road.rotation * eng::Vec3(1, 0, 0), rAhead = road.rotation * eng::Vec3(0, 0, 1);
    rRight.y = 0;
    rAhead.y = 0;
    const float rw = road.size.x * glm::length(rRight), rl = road.size.z * glm::length(rAhead);
    rRight = glm::normalize(rRight);
    rAhead = glm::normalize(rAhead);
    const eng::Vec3 roadAt{road.position.x, 0, road.position.z}, at{centre.x, 0, centre.z};
    const auto a = corners(at, mRight, mAhead, size.x + 2 * clear, size.z + 2 * clear);
    const auto b = corners(roadAt, rRight, rAhead, rw, rl);
    for (const eng::Vec3& axis : {mRight, mAhead, rRight, rAhead}) {
        float aLo = 1e30f, aHi = -1e30f, bLo = 1e30f, bHi = -1e30f;
        for (const eng::Vec3& p : a)
            aLo = std::min(aLo, glm::dot(p, axis)), aHi = std::max(aHi, glm::dot(p, axis));
        for (const eng::Vec3& p : b)
            bLo = std::min(bLo, glm::dot(p, axis)), bHi = std::max(bHi, glm::dot(p, axis));
        if (aHi < bLo || bHi < aLo) return false;
    }
    return true;
}

}  // namespace

std::vector<BaseMesa> baseMesas(const std::vector<LevelData>& levels) {
    constexpr float kRing = 420, kRingZ = 200;  // m, the ring's radius and its centre's z
    constexpr float kClearOfRoad = 10;          // m from the road's edge to the foot, at least
    constexpr float kStep = 20;                 // m moved out at a time
    std::vector<BaseMesa> out;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 30 * eng::kDeg2Rad,
                    h = 30.0f + static_cast<float>((i * 37) % 50);
        BaseMesa m{i % 2 ? "mesa_b" : "mesa_a", {}, static_cast<float>(i * 71 % 360), {90, h, 80}};
        for (float reach = kRing;; reach += kStep) {
            m.position = {std::sin(a) * reach, h / 2, std::cos(a) * reach + kRingZ};
            bool meets = false;
            for (const LevelData& l : levels) {
                if (l.mode != 0) continue;
                for (const TrackBlock& b : l.blocks)
                    meets = meets || footprintsMeet(m.position, m.yaw, m.size, b, kClearOfRoad);
                for (const TrackBlock& b : l.rails)
                    meets = meets || footprintsMeet(m.position, m.yaw, m.size, b, kClearOfRoad);
            }
            // Far enough out, a mesa is only skyline: the road cannot reach it there.
            if (!meets || reach > 4 * kRing) break;
        }
        out.push_back(m);
    }
    return out;
}

}  // namespace content
