// A whole level driven by the autopilot in the real play scene: every coin adds exactly 5 and both
// labels follow, every checkpoint saves the car's pose where it stands, and the stunt zone, the stunt
// view and the ending camera each slow the game to half speed until their end zone.
#include "content/play_autopilot.h"
#include "content/play_run_clock.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/rigidbody.h"
#include "game/garage/car_prices.h"
#include "game/keys.h"
#include "game/track/cpgetter.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

// The car's centre inside the zone's box (its own axes), with nothing to spare.
bool inside(const eng::GameObject& car, const eng::GameObject& zone) {
    return content::within(car, zone, {0, 0, 0});
}

TEST_F(Play, AWholeLevelTakesCoinsSavesCheckpointsAndSlowsInItsZones) {
    eng::GameObject* car = driveLevel(0, 0);
    ASSERT_NE(car, nullptr);
    eng::GameObject& level = obj("Levels/DudaLevel0");
    eng::GameObject& finish = obj("Levels/DudaLevel0/FinishZone");
    auto zone = [&](const char* tag) -> eng::GameObject& {
        return *level.findChild(std::string("Zones/") + tag);
    };
    struct Slowed {
        const char *from, *to;
        bool seen = false, ended = false;
    } slowed[] = {{"abstunt", "abstunt_end"}, {"start_stunt", "End_stunt"}, {"slow2", "fast"}};

    content::PlayAutopilot::engaged = true;
    int coins = 0, saves = 0, coinSteps = 0;
    eng::Vec3 revive = ui().position->transform().position();
    for (int f = 0; f < 60 * 120 && !inside(*car, finish); ++f) {
        e.tick(1.0 / 60);
        int now = s().getInt(keys::coins);
        if (now != coins) {
            EXPECT_EQ(now, coins + 5) << "frame " << f;
            EXPECT_EQ(ui().coins->text, std::to_string(now));
            EXPECT_EQ(ui().coinsfinal->text, std::to_string(now));
            coins = now;
            ++coinSteps;
        }
        eng::Vec3 r = ui().position->transform().position();
        if (r != revive) {
            // Saved where the car is (it went on for the rest of the frame) and with the marker.
            EXPECT_LT(glm::distance(r, car->transform().position()), 1.5f) << "frame " << f;
            EXPECT_EQ(obj("Respawn").transform().position(), r);
            revive = r;
            ++saves;
        }
        for (Slowed& z : slowed) {
            if (!z.seen && inside(*car, zone(z.from))) {
                z.seen = true;
                EXPECT_EQ(e.timeScale(), 0.5f) << z.from;
            }
            if (z.seen && !z.ended && inside(*car, zone(z.to))) {
                z.ended = true;
                EXPECT_EQ(e.timeScale(), 1.0f) << z.to;
            }
        }
    }
    content::PlayAutopilot::engaged = false;
    EXPECT_TRUE(inside(*car, finish)) << "the autopilot did not reach the finish";
    EXPECT_GE(coinSteps, 5);
    EXPECT_EQ(coins, 5 * coinSteps);
    // Each checkpoint saves once: the car passes them all in order.
    EXPECT_EQ(saves, static_cast<int>(level.findChild("Checkpoints")->transform().children().size()));
    EXPECT_GE(saves, 2);
    for (const Slowed& z : slowed) EXPECT_TRUE(z.seen && z.ended) << z.from;
}

// A level may hold the same stunt zone more than once: the sequence plays every time the car
// comes in fast, not only the first (its double hides itself when it lands).
TEST_F(Play, EveryEntryIntoAStuntZoneReplaysItsSequence) {
    eng::GameObject* car = driveLevel(0, 0);
    ASSERT_NE(car, nullptr);
    auto* body = car->getComponent<eng::Rigidbody>();
    auto into = [&](const char* zone, float speed) {
        eng::Transform& z = obj(std::string("Levels/DudaLevel0/Zones/") + zone).transform();
        body->teleport(z.position(), z.rotation());
        body->setVelocity(z.forward() * speed);
        body->setAngularVelocity({0, 0, 0});
        car->transform().setPosition(z.position());
        frames(3);
    };
    eng::GameObject& sequence = obj("Stunts/StuntSequence2");
    eng::GameObject& stuntDouble = obj("Stunts/StuntSequence2/Double");
    eng::GameObject& dust = obj("Stunts/StuntSequence2/Dust");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        into("abstunt1", 60 / 3.6f);
        EXPECT_TRUE(sequence.activeSelf());
        EXPECT_TRUE(stuntDouble.activeSelf());
        EXPECT_FALSE(dust.activeSelf());
        EXPECT_EQ(e.timeScale(), 0.5f);
        for (int f = 0; f < 240 && !dust.activeSelf(); ++f) e.tick(1.0 / 60);
        EXPECT_TRUE(dust.activeSelf()) << "the double never landed";
        EXPECT_FALSE(stuntDouble.activeSelf());
        into("abstunt_end", 10);
        EXPECT_FALSE(sequence.activeSelf());
        EXPECT_EQ(e.timeScale(), 1.0f);
    }
}

// A car that runs into a bend's inner rail at a slant, throttle held, slides along it and drives
// on; with the road's friction on the rail its nose caught and it stood there until reversed off.
TEST_F(Play, ACarRunIntoABendsInnerRailAtASlantSlidesAlongIt) {
    eng::GameObject* car = driveLevel(0, 0);
    ASSERT_NE(car, nullptr);
    // In Duda Dera 1's first bend (it turns right), 2.5 m left of the inner rail, heading 20 degrees
    // into it at 30 km/h: the pose a player who turns in early has.
    const float yaw = 32.5f;
    const eng::Quat into = eng::angleAxis(yaw, eng::kUp);
    auto* body = car->getComponent<eng::Rigidbody>();
    body->teleport({6.7f, 34.0f, 251.4f}, into);
    body->setVelocity(into * eng::kForward * 8.0f);
    body->setAngularVelocity({0, 0, 0});
    e.input().overrideAxis("Vertical", 1.0f);
    frames(60);
    const eng::Vec3 at = car->transform().position();
    frames(60);
    e.input().overrideAxis("Vertical", std::nullopt);
    EXPECT_GT(glm::distance(car->transform().position(), at), 6.0f) << "it stopped against the rail";
}

// A gate's volume is the road and a few metres above it: a car dropped through the gate beside the
// road (inside the old 16 m wide box; Duda Dera 2's road is 10 m) saves nothing, the same drop onto
// the road saves.
TEST_F(Play, OnlyACarOnTheRoadPassesACheckpoint) {
    struct Case {
        float side;  // m right of the centre line
        bool saves;
    } cases[] = {{0, true}, {7.5f, false}, {-7.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        eng::GameObject* car = driveLevel(0, 1);
        ASSERT_NE(car, nullptr);
        eng::GameObject& gate = obj("Levels/DudaLevel1/Checkpoints/Checkpoint0");
        ASSERT_TRUE(gate.activeSelf());
        const eng::Vec3 revive = ui().position->transform().position();
        eng::Transform& g = gate.transform();
        auto* body = car->getComponent<eng::Rigidbody>();
        body->teleport(g.position() + g.right() * c.side + eng::Vec3(0, 5, 0), g.rotation());
        body->setVelocity({0, -5, 0});
        body->setAngularVelocity({0, 0, 0});
        frames(60);
        EXPECT_EQ(ui().position->transform().position() != revive, c.saves);
    }
}

// A car that crosses a gate at the road's edge is revived a car's width in from it, not on the kerb
// it crossed at; one crossing nearer the middle is revived where it crossed. One that crossed far
// askew is revived heading along the track, its tilt kept; a little askew keeps its heading.
TEST_F(Play, ARevivePointKeepsACarsWidthFromTheRoadsEdgeAndFacesAlongTheTrack) {
    struct Case {
        float side;  // m right of the centre line
        float yaw;   // degrees the car crossed askew, to the right
    } cases[] = {{0, 0}, {2, 30}, {4.6f, -40}, {-4.6f, 15}, {1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        eng::GameObject* car = driveLevel(0, 1);  // a 10 m road
        ASSERT_NE(car, nullptr);
        eng::GameObject& gate = obj("Levels/DudaLevel1/Checkpoints/Checkpoint0");
        eng::Transform& g = gate.transform();
        auto* body = car->getComponent<eng::Rigidbody>();
        const eng::Quat askew =
            eng::angleAxis(c.yaw, eng::kUp) * g.rotation() * eng::angleAxis(5, eng::kForward);
        body->teleport(g.position() + g.right() * c.side + eng::Vec3(0, 1, 0), askew);
        body->setVelocity({0, -2, 0});
        body->setAngularVelocity({0, 0, 0});
        frames(30);
        const eng::Transform& point = ui().position->transform();
        const eng::Vec3 at = point.position() - g.position();
        const float expected = std::clamp(c.side, -(5 - cpgetter::kEdgeRoom), 5 - cpgetter::kEdgeRoom);
        EXPECT_NEAR(glm::dot(at, g.right()), expected, 0.2f);
        eng::Vec3 ahead = point.forward();
        ahead.y = 0;
        const float off = std::acos(std::min(1.0f, glm::dot(glm::normalize(ahead), g.forward())));
        EXPECT_NEAR(off * eng::kRad2Deg, std::abs(c.yaw) > cpgetter::kMaxSkew ? 0 : std::abs(c.yaw), 1.5f)
            << "far askew is turned along the track, a little askew kept";
        EXPECT_GT(std::abs(glm::dot(point.right(), eng::kUp)), 0.05f) << "the roll it crossed with is kept";
    }
}

// The double that flies the stunt is the car being driven, whichever model that is, in every run.
TEST_F(Play, TheStuntDoubleWearsTheLookOfTheCarDriven) {
    auto paint = [](eng::GameObject& body) {
        return body.findChild("Chassis")->getComponent<eng::MeshRenderer>()->model;
    };
    for (int model : {7, 0}) {
        SCOPED_TRACE(model);
        s().setInt(garage::carKey(model), 1);
        s().setInt(keys::MNum, model);
        eng::GameObject* car = driveLevel(0, 1);
        ASSERT_NE(car, nullptr);
        ASSERT_EQ(car->name(), "Car" + std::to_string(model));
        frames(30);  // on its wheels
        for (const char* zone : {"abstunt1", "abstunt"}) {
            eng::Transform& z = obj(std::string("Levels/DudaLevel1/Zones/") + zone).transform();
            auto* body = car->getComponent<eng::Rigidbody>();
            body->teleport(z.position(), z.rotation());
            body->setVelocity(z.forward() * 20.0f);
            car->transform().setPosition(z.position());
            frames(3);
            const char* sequence =
                std::string(zone) == "abstunt" ? "Stunts/StuntSequence1" : "Stunts/StuntSequence2";
            eng::GameObject* look = obj(std::string(sequence) + "/Double").findChild("Body");

            ASSERT_NE(look, nullptr) << zone;
            EXPECT_TRUE(look->activeInHierarchy()) << zone;
            EXPECT_EQ(paint(*look), paint(*car->findChild("Body"))) << zone;
            EXPECT_EQ(look->transform().children().size(),
                      car->findChild("Body")->transform().children().size());
        }
    }
}

}  // namespace
