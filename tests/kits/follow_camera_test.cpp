// The chase camera: chase view, viewpoints, the on/off switch; the second follower moves nothing.
#include "kits/vehicle/follow_camera.h"

#include "engine/graphics/graphics.h"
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

// A stunt double flies from where the car is while the car's body is hidden: a viewpoint on the
// car would look out from inside it. The chase view stands in, cut to at once both ways (easing
// from the bonnet back to the chase pose would pass through the car).
TEST_F(FollowCameraTest, AViewpointGivesWayToTheChaseViewWhileTheRiderIsHidden) {
    auto& target = e.create("Target");  // facing +z: the chase view sits at (0, 5, -17)
    auto& body = e.create("Body", &target);
    auto& vp = e.create("Bonnet", &target);
    vp.transform().setLocalPosition({0, 1.2f, 1});
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &target;
    cam.viewpoints = {&vp};
    cam.rider = &body;
    cam.viewIndex = 1;
    e.tick(0.02);
    EXPECT_LT(glm::distance(cam.transform().position(), vp.transform().position()), 1e-4f);
    body.setActive(false);
    e.tick(0.02);
    EXPECT_LT(glm::distance(cam.transform().position(), eng::Vec3(0, 5, -17)), 1e-3f);
    body.setActive(true);
    e.tick(0.02);
    EXPECT_LT(glm::distance(cam.transform().position(), vp.transform().position()), 1e-4f);
}

// A ramp behind the car must not end up between it and the camera.
TEST_F(FollowCameraTest, PullsInFrontOfWhatBlocksTheView) {
    auto& target = e.create("Target");
    target.transform().setPosition({0, 0, 0});  // facing +z: the chase view sits at z = -17
    block("Wall", {0, 3, -8}, {20, 10, 1});
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &target;
    // Headless nothing is drawn, so nothing is hidden: the camera keeps its distance.
    seconds(2);
    EXPECT_NEAR(cam.transform().position().z, -17.0f, 0.05f);
    e.drawHook = [] {};
    seconds(1);
    eng::Vec3 p = cam.transform().position();
    EXPECT_GT(p.z, -7.5f) << "in front of the wall";
    EXPECT_LT(p.z, 0.0f) << "still behind the target";
    // Once the wall is gone the camera eases back out to its distance.
    e.find("Wall")->setActive(false);
    seconds(3);
    EXPECT_NEAR(cam.transform().position().z, -17.0f, 0.05f);
}

// A post in the sight line (the start arch's, a pillar) neither hides the car for long nor jerks
// the camera up to the bumper: it is drawn see-through while it stands there.
TEST_F(FollowCameraTest, ThinPostsInTheSightLineAreFadedNotPulledInFrontOf) {
    e.drawHook = [] {};  // fading is for the picture
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "a solid post" : "a post without a collider");
        auto& target = e.create("Target");  // facing +z: the chase view sits at (0, 5, -17)
        auto& body = e.create("Body", &target);
        body.transform().setLocalScale({2, 1.5f, 4});
        body.addComponent<eng::MeshRenderer>();  // the car's own look is never faded
        // Scenery is laid out with the level, before the camera's first frame; a post's look is a
        // part below it, as the level builds them.
        auto& post = solid ? block("Post", {0, 2.5f, -8}, {0.6f, 5, 0.6f}) : e.create("Post");
        post.transform().setPosition({0, 2.5f, -8});
        auto& part = e.create("Look", &post);
        part.transform().setLocalScale({0.6f, 5, 0.6f});
        auto& look = part.addComponent<eng::MeshRenderer>();
        look.color = {0.9f, 0.5f, 0.1f, 1};
        auto& wall = e.create("FarWall");  // scenery well off the sight line stays as it is
        wall.transform().setPosition({12, 3, -8});
        wall.transform().setLocalScale({4, 6, 4});
        auto& wallLook = wall.addComponent<eng::MeshRenderer>();
        auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
        cam.target = &target;
        cam.snap();
        seconds(0.2);
        EXPECT_LT(look.color.a, 0.5f) << "the post hides the car";
        EXPECT_EQ(wallLook.color.a, 1.0f);
        EXPECT_EQ(body.getComponent<eng::MeshRenderer>()->color.a, 1.0f);
        EXPECT_NEAR(cam.transform().position().z, -17.0f, 0.05f) << "pulled in front of a thin post";
        // Out of the way again, it gets its own colour back; so it does when the camera is switched off.
        post.transform().setPosition({4, 2.5f, -8});
        seconds(0.2);
        EXPECT_EQ(look.color.a, 1.0f);
        post.transform().setPosition({0, 2.5f, -8});
        seconds(0.2);
        EXPECT_LT(look.color.a, 0.5f);
        cam.setEnabled(false);
        EXPECT_EQ(look.color.a, 1.0f);
        for (auto* g : {&target, &cam.gameObject(), &post, &wall}) e.destroy(*g);
        e.tick(0.02);
    }
}

// A revive puts the car back at its checkpoint, hundreds of metres away: the camera is behind it
// at once instead of flying across the level; ordinary driving still eases.
TEST_F(FollowCameraTest, CutsToTheChasePoseWhenTheTargetJumps) {
    floor();
    auto& v = car();
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &v.gameObject();
    stick(1);
    seconds(3);
    eng::Transform& t = v.transform();
    auto chaseGap = [&] {
        eng::Vec3 fwd = t.forward();
        fwd.y = 0;
        eng::Vec3 want = t.position() - glm::normalize(fwd) * 17.0f + eng::Vec3(0, 5, 0);
        return glm::distance(cam.transform().position(), want);
    };
    EXPECT_LT(chaseGap(), 4.0f) << "following while driving";
    stick(0);
    // As a revive does: 20 m over the point, at rest.
    auto* rb = v.gameObject().getComponent<eng::Rigidbody>();
    rb->teleport({300, 20, -250}, eng::quatFromEuler({0, 90, 0}));
    rb->stop();
    for (int i = 0; i < 18; ++i) {  // 0.3 s at 60 frames a second
        e.tick(1.0 / 60);
        EXPECT_LT(glm::distance(cam.transform().position(), t.position()), 20.0f)
            << "frame " << i << ": the camera is on its way across the level";
    }
    EXPECT_LT(chaseGap(), 0.5f);
    EXPECT_GT(glm::dot(cam.transform().forward(), eng::Vec3(1, 0, 0)), 0.9f) << "looks the car's way";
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
