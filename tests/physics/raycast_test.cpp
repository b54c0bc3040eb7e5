// Ray casts: exact on long track pieces, triggers only when asked, a body can be left out; kept
// nearby solids answer as plain casts.
#include <cmath>
#include <string>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace phystest {
namespace {

using eng::Vec3;

struct RaycastTest : PhysicsFixture {};

TEST_F(RaycastTest, HitsBoxTopsExactlyWhateverTheirLength) {
    struct Row {
        float length;  // m
        float pitch;   // degrees about x
    } rows[] = {{10, 0}, {3000, 0}, {3000, 10}, {800, -5}};
    for (const Row& r : rows) {
        e.loadSceneNow("Empty");
        auto& g = object("Piece", {0, 0, 0});
        g.transform().setEulerAngles({r.pitch, 0, 0});
        box(g, {20, 1, r.length});
        for (float z : {0.0f, 3.7f, 4.0f}) {
            eng::RaycastHit hit;
            ASSERT_TRUE(world().raycast({0.3f, 10, z}, {0, -1, 0}, 50, hit)) << r.length;
            // Top face: 0.5 m above the centre plane, which the pitch tilts.
            float t = std::tan(-r.pitch * eng::kDeg2Rad);
            float expected = z * t + 0.5f / std::cos(r.pitch * eng::kDeg2Rad);
            EXPECT_NEAR(hit.point.y, expected, 2e-3f) << r.length << " pitch " << r.pitch << " z " << z;
            EXPECT_NEAR(hit.distance, 10 - hit.point.y, 2e-3f);
            EXPECT_GT(hit.normal.y, 0.98f);
        }
    }
}

TEST_F(RaycastTest, TriggersOnlyWhenAskedAndTheIgnoredBodyIsSkipped) {
    auto& floor = object("Floor", {0, 0, 0});
    box(floor, {10, 1, 10});
    auto& zone = object("Zone", {0, 3, 0});
    box(zone, {4, 1, 4}, true);
    auto& car = object("Car", {0, 6, 0});
    auto& rb = body(car, 1, false);
    box(car, {1, 1, 1});
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &car);
    ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, false, &rb));
    EXPECT_EQ(&hit.collider->gameObject(), &floor);
    ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, true, &rb));
    EXPECT_EQ(&hit.collider->gameObject(), &zone);
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, -1, 0}, 3, hit)) << "out of reach";
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, 0, 0}, 20, hit)) << "no direction";
}

// The kept nearby solids must give what a plain cast gives while the rays wander, scenery moves,
// pieces come and go and a body crosses.
TEST_F(RaycastTest, NearbyCastsAnswerAsPlainCastsWhileTheWorldChanges) {
    std::vector<eng::GameObject*> pieces;
    for (int i = 0; i < 12; ++i) {
        auto& piece = object("Piece" + std::to_string(i), {0, static_cast<float>(i % 3), i * 6.0f});
        piece.transform().setEulerAngles({static_cast<float>(i * 7 % 20) - 10, 0, 0});
        box(piece, {8, 1, 6});
        pieces.push_back(&piece);
    }
    auto& ball = object("Ball", {2, 3, 20});
    ball.addComponent<eng::SphereCollider>().radius = 1.5f;
    auto& mover = object("Mover", {0, 4, 40});
    box(mover, {3, 1, 3});
    auto& crate = object("Crate", {-2, 8, 30});
    body(crate);
    box(crate, {1, 1, 1});
    auto& car = object("Car", {0, 6, 0});
    auto& rb = body(car, 1, false);
    box(car, {1, 1, 1});
    eng::PhysicsWorld::Nearby near(4.0f);
    for (int step = 0; step < 120; ++step) {
        float z = step * 0.5f;
        car.transform().setPosition({0, 6, z});
        mover.transform().setPosition({std::sin(step * 0.1f) * 3, 4, 40});
        if (step == 40 || step == 80) pieces[5]->setActive(step == 80);
        steps(1);
        for (Vec3 d : {Vec3(0, -1, 0), Vec3(0.3f, -1, 0.2f), Vec3(0, -0.3f, 1), Vec3(-1, -0.5f, -0.2f)}) {
            Vec3 from = car.transform().position() + Vec3(0, 1, 0);
            eng::RaycastHit plain, kept;
            bool a = world().raycast(from, d, 12, plain, false, &rb);
            bool b = world().raycastNear(near, from, d, 12, kept, &rb);
            ASSERT_EQ(a, b) << "step " << step;
            if (!a) continue;
            EXPECT_EQ(plain.collider, kept.collider) << "step " << step;
            EXPECT_EQ(plain.distance, kept.distance) << "step " << step;
            EXPECT_EQ(plain.normal, kept.normal) << "step " << step;
        }
    }
}

// Between hand moves only Bullet's step moves a body's box: kept casts must still see a body the
// steps carry into their path from outside the kept box, and stop seeing it once it has passed.
TEST_F(RaycastTest, NearbyCastsSeeBodiesTheStepsCarryIn) {
    auto& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {40, 1, 40});
    auto& crate = object("Crate", {9, 3, 0});
    auto& rb = body(crate, 1, false);
    auto& side = box(crate, {1, 1, 1});
    rb.setVelocity({-3, 0, 0});
    eng::PhysicsWorld::Nearby near(4.0f);
    int onCrate = 0;
    for (int step = 0; step < 200; ++step) {
        steps(1);
        for (Vec3 from : {Vec3(0, 8, 0), Vec3(0.3f, 8, 0)}) {  // two rays a step, as a car's wheels
            eng::RaycastHit plain, kept;
            bool a = world().raycast(from, {0, -1, 0}, 20, plain);
            bool b = world().raycastNear(near, from, {0, -1, 0}, 20, kept);
            ASSERT_EQ(a, b) << "step " << step;
            EXPECT_EQ(plain.collider, kept.collider) << "step " << step;
            onCrate += plain.collider == &side;
        }
    }
    EXPECT_GT(onCrate, 0) << "the crate crossed under the rays";
    EXPECT_LT(crate.transform().position().x, -1.0f);
}

// The step looks only at the statics below transforms that changed, and for trigger switches
// only after a flag was written: whatever moves a static (its own transform, one far above it,
// a new parent) or switches it (in code, or through the bool describe() hands the inspector) must
// show in the very next step, and what no longer holds a static must not move it.
TEST_F(RaycastTest, StaticsMovedOrSwitchedShowInTheNextStep) {
    auto& base = object("Base", {0, 0, 0});
    auto& rig = object("Rig", {0, 0, 0}, &base);
    auto& plank = object("Plank", {0, 0, 0}, &rig);
    auto& solid = box(plank, {2, 1, 2});
    auto& other = object("Other", {0, 0, 50});
    steps(1);
    // Where a ray straight down at (x, z) stops: the plank's top, or nothing.
    auto top = [&](float x, float z, bool triggers = false) -> std::string {
        eng::RaycastHit hit;
        if (!world().raycast({x, 10, z}, {0, -1, 0}, 20, hit, triggers)) return "none";
        return hit.collider->gameObject().name() + "@" + std::to_string(hit.point.y);
    };
    const std::string atHalf = "Plank@" + std::to_string(0.5f);
    ASSERT_EQ(top(0, 0), atHalf);

    base.transform().setPosition({10, 0, 0});  // two levels up
    steps(1);
    EXPECT_EQ(top(0, 0), "none");
    EXPECT_EQ(top(10, 0), atHalf);

    rig.transform().setLocalPosition({0, 2, 0});
    steps(1);
    EXPECT_EQ(top(10, 0), "Plank@" + std::to_string(2.5f));

    plank.transform().setParent(&other.transform(), false);  // keeps its local pose: now at z 50
    steps(1);
    EXPECT_EQ(top(10, 0), "none");
    EXPECT_EQ(top(0, 50), atHalf);
    base.transform().setPosition({-10, 0, 0});  // no longer above the plank
    other.transform().setPosition({0, 0, 60});
    steps(1);
    EXPECT_EQ(top(0, 50), "none");
    EXPECT_EQ(top(0, 60), atHalf);

    solid.isTrigger = true;
    steps(1);
    EXPECT_EQ(top(0, 60), "none");
    EXPECT_EQ(top(0, 60, true), atHalf);
    struct Untick : eng::DescriberBase {
        void flag(const char* name, bool& v) override {
            if (std::string(name) == "isTrigger") v = false;
        }
    } inspector;
    solid.describe(inspector);
    steps(1);
    EXPECT_EQ(top(0, 60), atHalf);

    // A moved transform destroyed before the step that would look below it: a frame too short for
    // a step ends with it gone.
    other.transform().setPosition({0, 0, 70});
    e.destroy(other);
    e.tick(eng::Time::kFixedStep / 4);
    steps(1);
    EXPECT_EQ(top(0, 70), "none");
    EXPECT_EQ(top(0, 60), "none");
}

}  // namespace
}  // namespace phystest
