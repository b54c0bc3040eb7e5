// The chase camera: chase view, viewpoints, the on/off switch; the second follower moves nothing.
#include "kits/vehicle/follow_camera.h"

#include "kits/vehicle/second_follow.h"
#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

struct FollowCameraTest : KitsFixture {};

TEST_F(FollowCameraTest, ChasesBehindAndAboveThenSitsAtViewpoints) {
    auto& target = e.create("Target");
    target.transform().setPosition({10, 0, 10});
    target.transform().setEulerAngles({0, 90, 0});  // facing +x
    auto& vp = e.create("Bonnet", &target);
    vp.transform().setLocalPosition({0, 1.2f, 1});
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &target;
    cam.viewpoints = {&vp};
    seconds(3);
    eng::Vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 10 - 17.0f, 0.05f);
    EXPECT_NEAR(p.y, 5.0f, 0.05f);
    EXPECT_NEAR(p.z, 10.0f, 0.05f);
    EXPECT_GT(glm::dot(cam.transform().forward(), eng::Vec3(1, 0, 0)), 0.9f) << "looks at the target";

    cam.viewIndex = 1;
    e.tick(0.02);
    EXPECT_LT(glm::distance(cam.transform().position(), vp.transform().position()), 1e-4f);
    cam.viewIndex = 5;  // no such viewpoint: the chase view
    seconds(3);
    EXPECT_NEAR(cam.transform().position().x, -7.0f, 0.05f);

    // Off: the camera stays where it is while the target moves on.
    cam.setEnabled(false);
    target.transform().setPosition({100, 0, 10});
    seconds(1);
    EXPECT_NEAR(cam.transform().position().x, -7.0f, 0.05f);
}

// A ramp behind the car must not end up between it and the camera.
TEST_F(FollowCameraTest, PullsInFrontOfWhatBlocksTheView) {
    auto& target = e.create("Target");
    target.transform().setPosition({0, 0, 0});  // facing +z: the chase view sits at z = -17
    block("Wall", {0, 3, -8}, {20, 10, 1});
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &target;
    seconds(1);
    eng::Vec3 p = cam.transform().position();
    EXPECT_GT(p.z, -7.5f) << "in front of the wall";
    EXPECT_LT(p.z, 0.0f) << "still behind the target";
    // Once the wall is gone the camera eases back out to its distance.
    e.find("Wall")->setActive(false);
    seconds(3);
    EXPECT_NEAR(cam.transform().position().z, -17.0f, 0.05f);
}

TEST_F(FollowCameraTest, SecondFollowTakesOnlyThePlayerAndMovesNothing) {
    auto& other = e.create("Other");
    other.transform().setPosition({5, 0, 0});
    auto& player = e.create("Bike");
    player.setTag("Player");
    auto& camObj = e.create("Cam");
    camObj.transform().setPosition({1, 2, 3});
    auto& second = camObj.addComponent<kits::SecondFollow>();
    second.target = &other;
    second.setEnabled(false);
    second.setEnabled(true);
    EXPECT_EQ(second.target.get(), &player);
    player.transform().setPosition({50, 0, 50});
    seconds(1);
    EXPECT_EQ(camObj.transform().position(), eng::Vec3(1, 2, 3));
    // When the player's vehicle changes, it follows the tag.
    player.setTag("Untagged");
    other.setTag("Player");
    e.tick(0.02);
    EXPECT_EQ(second.target.get(), &other);
}

}  // namespace
}  // namespace kittest
