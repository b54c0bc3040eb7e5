// On-screen control-type and camera buttons, the stored first-start key, and touch pedals.
#include "kits/vehicle/car_controls.h"

#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/touch_pedals.h"
#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// Checks how control type, camera view and touch input travel from on-screen buttons to panels,
// stored settings and input axes. Tests of the fully wired canvas call build, which ends with the
// tick that starts the controls; it is separate from the fixture's setup so that a test can store
// settings first. The pedal and wheel tests make their own buttons and call onHold directly in
// place of real touches.
struct CarControlsTest : KitsFixture {
    kits::CarControls* controls = nullptr;
    kits::FollowCamera* cam = nullptr;
    std::vector<eng::Button*> typeButtons, cameraButtons;
    std::vector<eng::GameObject*> panels;
    int chosen = 0;

    // Appends to the button and panel lists, so a test that builds again after a scene load must
    // clear them first, or index 0 would still name an object of the old scene. The key names are
    // set before the tick because start already uses them.
    void build() {
        auto& canvas = e.create("CarCanvas");
        cam = &e.create("CarCamera").addComponent<kits::FollowCamera>();
        controls = &canvas.addComponent<kits::CarControls>();
        for (int i = 0; i < 2; ++i) {
            typeButtons.push_back(&e.create("Type" + std::to_string(i), &canvas).addComponent<eng::Button>());
            panels.push_back(&e.create("Panel" + std::to_string(i), &canvas));
            controls->typeButtons.emplace_back(typeButtons.back());
            controls->typePanels.emplace_back(panels.back());
        }
        for (int i = 0; i < 3; ++i) {
            cameraButtons.push_back(
                &e.create("Cam" + std::to_string(i), &canvas).addComponent<eng::Button>());
            controls->cameraButtons.emplace_back(cameraButtons.back());
        }
        controls->camera = cam;
        controls->firstControllerKey = "firstcontroller";
        controls->controlTypeKey = "controltype";
        controls->onOptionChosen = [this] { ++chosen; };
        e.tick(0.02);  // start
    }
};

TEST_F(CarControlsTest, FirstStartPicksTheFirstTypeAndWritesTheKey) {
    EXPECT_EQ(settings->getInt("firstcontroller"), 0);
    build();
    EXPECT_EQ(settings->getInt("firstcontroller"), 1);
    EXPECT_EQ(settings->getInt("controltype"), 0);
    EXPECT_TRUE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());
    EXPECT_EQ(chosen, 0) << "starting is not a choice";
}

TEST_F(CarControlsTest, ButtonsApplyStoreAndReportTheChoice) {
    build();
    ASSERT_TRUE(typeButtons[1]->click());
    EXPECT_EQ(controls->controlType, 1);
    EXPECT_EQ(settings->getInt("controltype"), 1);
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_EQ(chosen, 1);
    // Camera choices report through the same callback as type choices, so the count rises to 2.
    ASSERT_TRUE(cameraButtons[2]->click());
    EXPECT_EQ(cam->viewIndex, 2);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(settings->getInt("firstcontroller"), 1);
}

TEST_F(CarControlsTest, LaterStartsRestoreTheStoredTypeAndRefuseBadOnes) {
    struct Row {
        int stored;
        int expected;
    } rows[] = {{1, 1}, {0, 0}, {7, 0}, {-3, 0}};
    for (const Row& r : rows) {
        // A first-start key of 1 makes build restore the stored type. With two types, 7 and -3 are
        // out of range, so they fall back to 0 and log it; a stored 0 ends at the same type
        // without that log line.
        settings->setInt("firstcontroller", 1);
        settings->setInt("controltype", r.stored);
        e.loadSceneNow("Empty");
        typeButtons.clear();
        cameraButtons.clear();
        panels.clear();
        std::size_t mark = e.log().mark();
        build();
        EXPECT_EQ(controls->controlType, r.expected) << r.stored;
        EXPECT_TRUE(panels[static_cast<std::size_t>(r.expected)]->activeSelf()) << r.stored;
        EXPECT_EQ(settings->getInt("firstcontroller"), 1);
        bool logged = false;
        for (auto& l : e.log().since(mark)) logged = logged || l.find("out of range") != std::string::npos;
        EXPECT_EQ(logged, r.stored != r.expected) << r.stored;
    }
}

TEST_F(CarControlsTest, WithoutKeyNamesItWorksButStoresNothing) {
    auto& canvas = e.create("Bare");
    auto& c = canvas.addComponent<kits::CarControls>();
    auto& panel = e.create("Panel", &canvas);
    c.typePanels = {&panel};
    e.tick(0.02);
    EXPECT_TRUE(panel.activeSelf());
    // Type 1 is accepted although only one panel is wired, so the number of panels does not set
    // the valid range.
    c.chooseControlType(1);
    EXPECT_EQ(c.controlType, 1);
    EXPECT_TRUE(settings->all().empty());
    c.chooseControlType(9);  // no such type: ignored
    EXPECT_EQ(c.controlType, 1);
}

TEST_F(CarControlsTest, TouchPedalsFeedTheAxesOnlyAControlledCarObeys) {
    floor();
    auto& mine = car("Mine", {0, 1, 0}, true);
    auto& other = car("Other", {10, 1, 0}, false);
    auto& gas = e.create("Gas").addComponent<eng::Button>();
    gas.gameObject().addComponent<kits::TouchPedal>();  // Vertical +1
    auto& left = e.create("Left").addComponent<eng::Button>();
    auto& leftPedal = left.gameObject().addComponent<kits::TouchPedal>();
    leftPedal.axis = "Horizontal";
    leftPedal.value = -1;
    auto& right = e.create("Right").addComponent<eng::Button>();
    right.gameObject().addComponent<kits::TouchPedal>().axis = "Horizontal";
    e.tick(0.02);
    // The pedal puts its handler on the button at start, so the tick above must come before the
    // calls below.
    ASSERT_TRUE(gas.onHold);
    gas.onHold(true);
    left.onHold(true);
    // This pedal keeps its default value of +1, and held pedals on one axis add up: -1 + 1 = 0.
    right.onHold(true);
    e.tick(0.02);
    EXPECT_FLOAT_EQ(e.input().axis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(e.input().axis("Horizontal"), 0.0f) << "both held cancel";
    right.onHold(false);
    e.tick(0.02);
    EXPECT_FLOAT_EQ(e.input().axis("Horizontal"), -1.0f) << "releasing one leaves the other";
    left.onHold(false);
    // Only the gas is still held. Both cars share the same input axes, so activeControl decides
    // which one moves.
    seconds(2);
    EXPECT_GT(mine.speed, 30.0f);
    EXPECT_LT(other.speed, 0.5f);
    // A pedal hidden while held lets go of its axis.
    gas.gameObject().setActive(false);
    e.tick(0.02);
    EXPECT_FLOAT_EQ(e.input().axis("Vertical"), 0.0f);
}

TEST_F(CarControlsTest, SteeringWheelDragSteersInProportion) {
    auto& wheel = e.create("Wheel").addComponent<eng::Button>();
    auto& w = wheel.gameObject().addComponent<kits::TouchWheel>();  // 150 px is full lock
    auto& picture = wheel.gameObject().addComponent<eng::Image>();
    e.tick(0.02);
    e.input().setPointer({400, 600}, true);
    wheel.onHold(true);
    // Steering is the drag from the press point at x = 400, divided by 150 and limited to -1..1:
    // 520 gives 120 / 150 = 0.8 and turns the picture 72 degrees, while 100 gives -2, held to -1.
    // The 400 row that follows checks that dragging past full lock does not shift the centre.
    struct Row {
        float x;
        float steer;
    } rows[] = {{475, 0.5f}, {250, -1.0f}, {100, -1.0f}, {400, 0.0f}, {520, 0.8f}};
    for (const Row& r : rows) {
        e.input().setPointer({r.x, 600}, true);
        e.tick(0.02);
        EXPECT_NEAR(w.steer(), r.steer, 1e-5f) << r.x;
        EXPECT_NEAR(e.input().axis("Horizontal"), r.steer, 1e-5f) << r.x;
        EXPECT_NEAR(picture.turn, r.steer * 90, 1e-3f) << "full lock is a quarter turn";
    }
    wheel.onHold(false);
    e.tick(0.02);
    EXPECT_FLOAT_EQ(e.input().axis("Horizontal"), 0.0f) << "let go, it centres";
    EXPECT_FLOAT_EQ(picture.turn, 0.0f);
}

}  // namespace
}  // namespace kittest
