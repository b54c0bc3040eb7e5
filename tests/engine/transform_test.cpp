/*
 * Checks rotation conversion, parented poses, component lookup and orbiting against values worked
 * out by hand. The scene tests set a pose through one transform and read it through another, so a
 * change has to travel down the parent chain to be seen. Reads are placed between the changes on
 * purpose, since a kept pose or lookup can only go stale after it has been read once. Objects
 * copied from a scene object are checked to depend on their own parts, not on the source's.
 */
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

using eng::Vec3;

void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, RoundTripsAndReportsXWithinMinus90To90) {
    struct Row {
        Vec3 in, out;
    };
    // Angles read back from 0 up to 360, so -30 returns as 330 and -90 as 270.
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{89, 90, 270}, {89, 90, 270}},
        // Past 90 the x angle reads back below 90 with y and z turned by 180.
        {{100, 90, -90}, {80, 270, 90}},
    };
    // The tolerance is in degrees and looser than the default, because float rounding grows in the
    // angles as x nears 90.
    for (const Row& r : rows) expectVec(eng::eulerFromQuat(eng::quatFromEuler(r.in)), r.out, 2e-2f);
}

TEST(Euler, AppliesZThenXThenY) {
    // z 90 turns +x to +y; then x 90 turns +y to +z; then y 90 turns +z to +x.
    Vec3 v = eng::quatFromEuler({90, 90, 90}) * Vec3(1, 0, 0);
    expectVec(v, {1, 0, 0});
    expectVec(eng::quatFromEuler({0, 90, 0}) * eng::kForward, {1, 0, 0});
}

struct Transforms : EngineFixture {};

TEST_F(Transforms, WorldAndLocalPoseUnderAParent) {
    eng::GameObject *p = nullptr, *c = nullptr;
    scene("S", [&](eng::Engine& en) {
        p = &en.create("P");
        c = &en.create("C", p);
    });
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    c->transform().setLocalPosition({0, 0, 2});
    // The parent's turn points the child's local +z along world +x, so 2 units ahead of x 10 is x
    // 12.
    expectVec(c->transform().position(), {12, 0, 0});
    c->transform().setPosition({10, 5, 0});
    // The offset from the parent is 5 straight up, along the axis the parent is turned about, so
    // it is the same in local space.
    expectVec(c->transform().localPosition(), {0, 5, 0});
    expectVec(c->transform().eulerAngles(), {0, 90, 0});
    // Detaching keeps the world pose.
    c->transform().setParent(nullptr);
    expectVec(c->transform().position(), {10, 5, 0});
    expectVec(c->transform().eulerAngles(), {0, 90, 0});
    EXPECT_EQ(&c->transform().root(), &c->transform());
}

// The world pose is kept between reads; every kind of change along the chain must still show.
TEST_F(Transforms, KeptWorldPoseFollowsEveryChangeAlongTheChain) {
    eng::GameObject *g = nullptr, *p = nullptr, *c = nullptr, *other = nullptr;
    scene("S", [&](eng::Engine& en) {
        g = &en.create("G");
        p = &en.create("P", g);
        c = &en.create("C", p);
        other = &en.create("Other");
    });
    c->transform().setLocalPosition({0, 0, 1});
    // This read and those after it must stay between the changes: each leaves a pose that the next
    // change has to make stale.
    expectVec(c->transform().position(), {0, 0, 1});
    g->transform().setPosition({5, 0, 0});
    expectVec(c->transform().position(), {5, 0, 1});
    p->transform().setLocalScale({1, 1, 3});
    // The scale on P stretches the child's local z of 1 to 3.
    expectVec(c->transform().position(), {5, 0, 3});
    g->transform().setEulerAngles({0, 90, 0});
    // G's turn swings that 3 from z onto x, giving 5 + 3 = 8; the scale is still in force.
    expectVec(c->transform().position(), {8, 0, 0});
    expectVec(c->transform().forward(), {1, 0, 0});
    other->transform().setPosition({0, 10, 0});
    // Passing false keeps the local pose instead of the world one, so local (0, 0, 1) under (0,
    // 10, 0) lands at (0, 10, 1) and the old chain's turn and scale are gone.
    c->transform().setParent(&other->transform(), false);
    expectVec(c->transform().position(), {0, 10, 1});
    expectVec(c->transform().forward(), {0, 0, 1});
    auto& copy = e.instantiate(*other);
    copy.transform().setPosition({0, 20, 0});
    // The copied child follows the copy's root, and the original child must not move with it.
    expectVec(copy.child(0)->transform().position(), {0, 20, 1});
    expectVec(c->transform().position(), {0, 10, 1});
}

struct Marker : eng::Behaviour<Marker> {
    static constexpr const char* kName = "Marker";
};
struct Special : Marker {};

// Lookups by type are kept per object; a component added later must still be found.
TEST_F(Transforms, ComponentLookupByTypeSeesLaterAdditionsAndBaseClasses) {
    eng::GameObject* g = nullptr;
    scene("S", [&](eng::Engine& en) { g = &en.create("G"); });
    // Both misses come before the addition, so a remembered "not found" would show up in the
    // checks after it.
    EXPECT_EQ(g->getComponent<Marker>(), nullptr);
    EXPECT_EQ(g->getComponent<Recorder>(), nullptr);
    auto& s = g->addComponent<Special>();
    EXPECT_EQ(g->getComponent<Marker>(), &s);
    EXPECT_EQ(g->getComponent<Special>(), &s);
    EXPECT_EQ(g->getComponent<eng::Component>(), &s);
    EXPECT_EQ(g->getComponent<Recorder>(), nullptr);
    auto& copy = e.instantiate(*g);
    // The copy must find its own component; a lookup carried over from the source would return the
    // wrong object.
    EXPECT_EQ(copy.getComponent<Marker>(), copy.components()[0].get());
}

TEST_F(Transforms, RotateAroundKeepsDistanceAndLookAtFaces) {
    eng::GameObject* cam = nullptr;
    scene("S", [&](eng::Engine& en) { cam = &en.create("Cam"); });
    cam->transform().setPosition({0, 2, -10});
    cam->transform().lookAt({0, 2, 0});
    expectVec(cam->transform().forward(), {0, 0, 1});
    // Ninety steps of one degree make a quarter turn, taking (0, 2, -10) to (-10, 2, 0) at an
    // unchanged height and radius. The facing turns along with it, and the wider tolerance below
    // allows for rounding added up over the steps.
    for (int i = 0; i < 90; ++i) cam->transform().rotateAround({0, 0, 0}, eng::kUp, 1.0f);
    expectVec(cam->transform().position(), {-10, 2, 0}, 1e-2f);
    expectVec(cam->transform().forward(), {1, 0, 0}, 1e-2f);
    cam->transform().rotate(eng::kUp, 5.0f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 95.0f, 1e-2f);
}

}  // namespace
