// Every shipped level is fair to a driver who holds the throttle down: no stunt or camera strip in a
// bend or just before one, and every jump lands on its landing piece whether it is taken at the
// most the car can have there (top speed, nitro, downhill) or at the least a new player at full
// throttle has (from rest at the last point a revive starts from). Reasoned from the pieces. And no
// scenery stands on the road or over it, where the camera would pass through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>

#include "content/car_models.h"
#include "content/level_landscape.h"
#include "content/levels.h"
#include "engine/core/engine.h"
#include "game/track/nos.h"

namespace {

using content::LevelData;
using content::PieceSpan;

constexpr float kG = 9.81f;
constexpr float kBendClear = 40;   // m of straight road before a bend with no strip on it
constexpr float kBendSettle = 30;  // m after a bend before the camera glides aside: the car is still settling
constexpr float kClear =
    6;  // m past the gap the centre comes down: the nose, pitched down by the held throttle, over the deck
constexpr float kRunOut = 20;  // m of landing piece left after touch-down to settle before it ends
constexpr int kCheapest = 0, kDearest = 25;

// Zones that stage a stunt or move the camera aside, at half speed: the driver must not be steering.
const std::set<std::string> kStrips = {"abstunt",  "abstunt1",    "abstunt2", "abstunt3",
                                       "abstunt4", "start_stunt", "End_stunt"};

struct Levels : ::testing::Test {
    eng::Log log;
    std::vector<LevelData> levels = content::loadLevels(content::levelsDir(), log);
    const std::vector<content::CarModel>& cars = content::carModels(log);
};

TEST_F(Levels, NoStuntOrCameraStripLiesInABendJustBeforeOneOrWhereTheCarLeavesOne) {
    ASSERT_EQ(levels.size(), 30u);
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        for (const auto& z : l.zones) {
            if (!kStrips.count(z.tag)) continue;
            ASSERT_GE(z.at, 0) << z.tag << " is not placed along the track";
            const float from = z.at - z.size.z / 2, to = z.at + z.size.z / 2;
            for (const PieceSpan& p : l.pieces) {
                if (p.kind != "curve") continue;
                const float settle = z.tag == "start_stunt" ? kBendSettle : 0;
                EXPECT_FALSE(to > p.from - kBendClear && from < p.to + settle)
                    << z.tag << " at " << z.at << " m, the bend from " << p.from << " to " << p.to << " m";
            }
        }
    }
}

// A revive sets the car down at rest at the last gate it passed: in a bend, or just where one ends,
// a car driven off straight from there runs onto the outer edge before it is up to speed; on a
// stunt or camera strip, the dropped car lands in the strip and the camera leaves it at once.
TEST_F(Levels, NoCheckpointStandsInABendWhereTheCarLeavesOneOrOnAStrip) {
    constexpr float kBefore = 2, kAfter = 5;  // m: the gate's depth and a car's length
    constexpr float kStripRoom = 10;          // m from a strip's edge: the drop bounces
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        for (const auto& c : l.checkpoints) {
            for (const PieceSpan& p : l.pieces)
                EXPECT_FALSE(p.kind == "curve" && c.at > p.from - kBefore && c.at < p.to + kAfter)
                    << "checkpoint at " << c.at << " m, the bend from " << p.from << " to " << p.to << " m";
            for (const auto& z : l.zones)
                EXPECT_FALSE(kStrips.count(z.tag) && std::abs(z.at - c.at) < z.size.z / 2 + kStripRoom)
                    << "checkpoint at " << c.at << " m, " << z.tag << " at " << z.at << " m";
        }
    }
}

// Horizontal distance past the lip where a thrown point, leaving at `v` m/s and `angle` rad, comes
// down on the landing piece `gap` m on (its surface `drop` m below the lip at its start, sloping by
// `slope`); a negative result when it comes down short, into the gap.
float touchDown(float v, float angle, float gap, float drop, float slope) {
    const float vx = v * std::cos(angle), vy = v * std::sin(angle);
    for (float t = 0.001f; t < 30; t += 0.001f) {
        const float x = vx * t, y = vy * t - kG * t * t / 2;
        const float deck = -drop + slope * std::max(0.0f, x - gap);
        if (y <= deck) return x >= gap ? x : -x;
    }
    return 1e9f;
}

float slopeOf(const PieceSpan& p) { return p.run > 0 ? (p.toY - p.fromY) / p.run : 0; }

// The most the car can have at each lip: never less than its top speed; above it only a nitro push
// and what the slopes give or take, until a bend takes the excess.
std::vector<float> fastestAtLips(const LevelData& l, const kits::VehicleTuning& car) {
    const float top = car.topSpeed / 3.6f;
    const float push = static_cast<float>(nos::kPush * eng::Time::kFixedStep * eng::Time::kFixedStep);
    std::vector<float> out;
    float v = top;
    for (const PieceSpan& p : l.pieces) {
        int pushes = 0;
        for (const auto& n : l.nitro)
            if (n.at >= p.from && n.at < (p.kind == "jump" ? p.lipAt : p.to)) ++pushes;
        const float climb = (p.kind == "jump" ? p.rise : p.toY - p.fromY);
        auto slope = [&](float u) { return std::sqrt(std::max(top * top, u * u - 2 * kG * climb)); };
        // Pushed before or after the slope, whichever gives more.
        v = std::max(slope(v + push * pushes), slope(v) + push * pushes);
        if (p.kind == "curve") v = top + push * pushes;
        if (p.kind == "jump") out.push_back(v);
    }
    return out;
}

// The least a new player at full throttle has at each lip: from rest at the last place a run or a
// revive starts (the spawn point or a checkpoint before it), the engine's pull against the slopes,
// a little less than the tuning promises (wheels slip, the body bounces).
std::vector<float> slowestAtLips(const LevelData& l, const kits::VehicleTuning& car) {
    std::vector<float> starts = {0};
    for (const auto& c : l.checkpoints) starts.push_back(c.at);
    const float pull = 0.7f * car.engineForce / car.mass, top = car.topSpeed / 3.6f;
    std::vector<float> out;
    for (const PieceSpan& lip : l.pieces) {
        if (lip.kind != "jump") continue;
        float from = 0;
        for (float s : starts)
            if (s < lip.lipAt) from = std::max(from, s);
        float v = 0;
        for (const PieceSpan& p : l.pieces) {
            if (p.to <= from) continue;
            if (p.from >= lip.lipAt) break;
            const float end = p.kind == "jump" ? p.lipAt : p.to;
            const float grade = p.kind == "jump" ? p.rise / std::hypot(p.rise, p.kickerLength)
                                                 : (p.toY - p.fromY) / std::max(1.0f, p.to - p.from);
            for (float s = std::max(from, p.from); s < end; s += 0.5f) {
                const float a = pull * std::clamp((top - v) * 3.6f / 10, 0.0f, 1.0f) - kG * grade;
                v = std::sqrt(std::max(0.0f, v * v + 2 * a * std::min(0.5f, end - s)));
            }
            if (p.kind == "jump" && p.lipAt < lip.lipAt) v *= std::cos(std::atan2(p.rise, p.kickerLength));
        }
        out.push_back(v);
    }
    return out;
}

TEST_F(Levels, EveryJumpLandsOnItsLandingPieceAtFullThrottleWithAndWithoutNitro) {
    ASSERT_EQ(levels.size(), 30u);
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        const std::vector<float> slow = slowestAtLips(l, cars[kCheapest].tuning);
        const std::vector<float> fast[] = {fastestAtLips(l, cars[kCheapest].tuning),
                                           fastestAtLips(l, cars[kDearest].tuning)};
        std::size_t jump = 0;
        for (std::size_t i = 0; i < l.pieces.size(); ++i) {
            const PieceSpan& p = l.pieces[i];
            if (p.kind != "jump") continue;
            std::ostringstream where;
            where << "the jump at " << p.from << " m (gap " << p.gap << " m)";
            ASSERT_LT(i + 1, l.pieces.size()) << where.str() << " ends the track";
            const PieceSpan& deck = l.pieces[i + 1];
            EXPECT_NE(deck.kind, "curve") << where.str() << " lands in a bend";
            const float angle = std::atan2(p.rise, p.kickerLength), drop = p.fromY + p.rise - deck.fromY;
            // A climb right before the kicker throws a fast car at its own, steeper angle.
            const float steep = i > 0 ? std::max(angle, std::atan(slopeOf(l.pieces[i - 1]))) : angle;
            const float least = touchDown(slow[jump], angle, p.gap, drop, slopeOf(deck));
            EXPECT_GE(least, p.gap + kClear)
                << where.str() << ": at " << slow[jump] << " m/s (a new player from rest) it comes down at "
                << least << " m";
            for (int k = 0; k < 2; ++k) {
                const float most = touchDown(fast[k][jump], steep, p.gap, drop, slopeOf(deck));
                EXPECT_LE(most, p.gap + deck.run - kRunOut)
                    << where.str() << ": car " << (k ? kDearest : kCheapest) << " at " << fast[k][jump]
                    << " m/s comes down at " << most << " m, the landing piece ends at " << p.gap + deck.run
                    << " m";
            }
            ++jump;
        }
    }
}

// Whether two boxes (centre, rotation, full size) overlap by more than `slack` m: no separating axis
// among their faces' normals and the cross products of their edges.
bool boxesOverlap(eng::Vec3 pa, eng::Quat ra, eng::Vec3 sa, eng::Vec3 pb, eng::Quat rb, eng::Vec3 sb,
                  float slack) {
    const std::array<eng::Vec3, 3> a = {ra * eng::Vec3(1, 0, 0), ra * eng::Vec3(0, 1, 0),
                                        ra * eng::Vec3(0, 0, 1)};
    const std::array<eng::Vec3, 3> b = {rb * eng::Vec3(1, 0, 0), rb * eng::Vec3(0, 1, 0),
                                        rb * eng::Vec3(0, 0, 1)};
    std::vector<eng::Vec3> axes(a.begin(), a.end());
    axes.insert(axes.end(), b.begin(), b.end());
    for (const eng::Vec3& u : a)
        for (const eng::Vec3& v : b)
            if (glm::length(glm::cross(u, v)) > 1e-4f) axes.push_back(glm::normalize(glm::cross(u, v)));
    const eng::Vec3 d = pb - pa;
    for (const eng::Vec3& axis : axes) {
        float reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += std::abs(glm::dot(a[i], axis)) * sa[i] / 2 + std::abs(glm::dot(b[i], axis)) * sb[i] / 2;
        if (std::abs(glm::dot(d, axis)) >= reach - slack) return false;
    }
    return true;
}

TEST_F(Levels, NoSceneryStandsOnTheRoadOrOverIt) {
    // The space a car drives through: over every road box, from its top to this high.
    constexpr float kHeadroom = 4;
    ASSERT_EQ(levels.size(), 30u);
    std::vector<content::Placement> base;
    for (const content::BaseMesa& m : content::baseMesas(levels)) {
        content::Placement p;
        p.kind = "base " + m.model;
        p.position = m.position;
        p.rotation = eng::Quat(eng::Vec3(0, m.yaw * eng::kDeg2Rad, 0));
        // The base rises and sinks per level: at any height.
        p.size = {m.size.x, 1e5f, m.size.z};
        base.push_back(p);
    }
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        std::vector<content::Placement> scenery = l.props;
        if (l.mode == 0) scenery.insert(scenery.end(), base.begin(), base.end());
        for (const content::Placement& p : scenery) {
            // The start arch is a gate the road runs under; a solid prop placed on the track is a
            // hazard meant to be met there.
            if (p.kind == "arch" || (p.solid && p.at >= 0)) continue;
            for (const content::TrackBlock& b : l.blocks) {
                const eng::Vec3 up = b.rotation * eng::Vec3(0, 1, 0);
                const eng::Vec3 centre = b.position + up * (b.size.y / 2 + kHeadroom / 2);
                if (boxesOverlap(centre, b.rotation, {b.size.x, kHeadroom, b.size.z}, p.position, p.rotation,
                                 p.size, 0.05f)) {
                    ADD_FAILURE() << p.kind << " at (" << p.position.x << ", " << p.position.y << ", "
                                  << p.position.z << ") stands in the way over the " << b.kind << " at ("
                                  << b.position.x << ", " << b.position.y << ", " << b.position.z << ")";
                    break;
                }
            }
        }
    }
}

// A coin laid along the track lies over the road (or over a jump's gap, on the flight): one beside
// it can only be taken by falling.
TEST_F(Levels, EveryCoinAlongTheTrackLiesOverTheRoad) {
    for (const LevelData& l : levels) {
        SCOPED_TRACE(l.file.filename().string());
        for (const content::Placement& c : l.coins) {
            if (c.at < 0) continue;
            const bool inGap = std::any_of(l.pieces.begin(), l.pieces.end(), [&](const PieceSpan& p) {
                return p.kind == "jump" && c.at > p.lipAt - 1 && c.at < p.to + 1;
            });
            const bool overRoad =
                std::any_of(l.blocks.begin(), l.blocks.end(), [&](const content::TrackBlock& b) {
                    const eng::Vec3 local = glm::inverse(b.rotation) * (c.position - b.position);
                    return std::abs(local.x) <= b.size.x / 2 && std::abs(local.z) <= b.size.z / 2;
                });
            EXPECT_TRUE(inGap || overRoad)
                << "coin at " << c.at << " m, (" << c.position.x << ", " << c.position.z << ")";
        }
    }
}

}  // namespace
