// Ray casts: exact on long track pieces, triggers only when asked, a body can be left out.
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

}  // namespace
}  // namespace phystest
