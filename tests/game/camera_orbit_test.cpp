/*
 * Checks a camera that circles a centre: it drifts slowly when left alone, turns with a horizontal
 * drag, and narrows its field of view while dragged. The first frame starts the orbit and fixes
 * the centre, so the tests run one frame before they change anything. After that they set the
 * orbit's fields or feed the pointer and mouse axis, and read the camera's position and lens.
 */
#include <cmath>

#include "engine/graphics/graphics.h"
#include "game/camera/camorbit.h"
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// A main camera 10 m in front of a target at the origin, orbiting it.
struct Orbit : EngineFixture {
    eng::GameObject *cam = nullptr, *target = nullptr;
    camorbit* orbit = nullptr;
    eng::Camera* lens = nullptr;
    Orbit() {
        scene("S", [&](eng::Engine& en) {
            target = &en.create("Target");
            cam = &en.create("Main Camera");
            cam->setTag("MainCamera");
            cam->transform().setPosition({0, 2, -10});
            lens = &cam->addComponent<eng::Camera>();
            orbit = &cam->addComponent<camorbit>();
            orbit->target = target;
        });
    }
    // Zero lies along +z and 90 along +x, so the start position (0, 2, -10) reads 180.
    float heading() const {  // degrees of the camera round the world up axis
        eng::Vec3 p = cam->transform().position();
        return std::atan2(p.x, p.z) * eng::kRad2Deg;
    }
    // Measured on the ground plane; the camera's height of 2 is left out.
    float distance() const {
        eng::Vec3 p = cam->transform().position();
        return std::hypot(p.x, p.z);
    }
    void drag(float mouseX) {
        e.input().setPointer({640, 360}, true);
        e.input().overrideAxis("Mouse X", mouseX);
    }
    void release() {
        e.input().setPointer({640, 360}, false);
        e.input().overrideAxis("Mouse X", std::nullopt);
    }
};

TEST_F(Orbit, IdleDriftTurnsATenthOfADegreePerFrameAtConstantDistance) {
    frames(1);  // start: looks at the centre
    // Idle turning eases towards 0.1, so starting there makes every counted frame turn by the same
    // amount.
    orbit->x = 0.1f;
    float h0 = heading();
    for (int i = 1; i <= 30; ++i) {
        e.tick(1.0 / 60);
        EXPECT_NEAR(orbit->x, 0.1f, 1e-6f);
        // The heading starts at the jump between 180 and -180; remainder() folds the difference
        // into -180 to 180, so crossing it does no harm.
        EXPECT_NEAR(std::remainder(heading() - h0 - 0.1f * static_cast<float>(i), 360.0f), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(distance(), 10.0f, 1e-3f);
    }
    // It keeps facing the centre as it turns.
    eng::Vec3 toCentre = glm::normalize(eng::Vec3(0, 0, 0) - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), toCentre), 0.999f);
}

TEST_F(Orbit, DragStepIsLimitedToTwiceTheSpeed) {
    frames(1);
    drag(7);
    // The turn step eases towards its limit, and four seconds are enough for it to settle.
    frames(240);
    EXPECT_NEAR(orbit->x, 10.0f, 1e-3f);  // axis 7 counts as 2: 2 x 5
    drag(-7);
    frames(240);
    EXPECT_NEAR(orbit->x, -10.0f, 1e-3f);
}

TEST_F(Orbit, DragZoomsInAndReleaseEasesBack) {
    frames(1);
    // Wider than 60, so that the cut shows. The step after it covers 1/60 of the 10 degrees left
    // to 50, giving about 59.83.
    lens->fieldOfView = 70;
    drag(1);
    e.tick(1.0 / 60);
    // Cut to 60 at once, then one step towards 50.
    EXPECT_NEAR(lens->fieldOfView, 60.0f - 10.0f / 60.0f, 1e-4f);
    frames(600);
    EXPECT_NEAR(lens->fieldOfView, 50.0f, 0.05f);
    EXPECT_NEAR(orbit->x, 5.0f, 1e-3f);
    release();
    frames(600);
    EXPECT_NEAR(lens->fieldOfView, 60.0f, 0.05f);
    EXPECT_NEAR(orbit->x, 0.1f, 1e-4f);
}

TEST_F(Orbit, MovingTheTargetAfterStartKeepsTheCentre) {
    frames(1);
    // An orbit that followed the target would leave the circle of 10 around the origin.
    target->transform().setPosition({50, 0, 50});
    frames(120);
    EXPECT_NEAR(distance(), 10.0f, 1e-3f);
    EXPECT_EQ(orbit->point, eng::Vec3(0, 0, 0));
}

}  // namespace
