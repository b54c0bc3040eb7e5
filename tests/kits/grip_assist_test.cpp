// Grip assist: cuts sideways sliding and presses down with forward speed, only while enabled.
#include "kits/vehicle/grip_assist.h"

#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

struct GripAssistTest : KitsFixture {};

TEST_F(GripAssistTest, CutsSidewaysSlipAndPressesDownWithSpeed) {
    floor();
    auto& with = car("With", {0, 1, 0}, false);
    auto& without = car("Without", {20, 1, 0}, false);
    auto& assist = with.gameObject().addComponent<kits::GripAssist>();
    auto& off = without.gameObject().addComponent<kits::GripAssist>();
    off.setEnabled(false);
    seconds(1);
    // Both slide sideways at 15 m/s and roll forward at 20 m/s.
    for (auto* v : {&with, &without}) v->body()->setVelocity({15, 0, 20});
    for (int i = 0; i < 5; ++i) e.tick(0.02);
    float slipWith = std::abs(with.sidewaysSpeed()), slipWithout = std::abs(without.sidewaysSpeed());
    std::printf("sideways after 0.1 s: %.2f m/s with assist, %.2f m/s without\n", slipWith, slipWithout);
    EXPECT_LT(slipWith, slipWithout * 0.8f);

    // Pressed down in proportion to forward speed: at speed the assisted car rides lower.
    with.body()->setVelocity({0, 0, 0});
    without.body()->setVelocity({0, 0, 0});
    seconds(1);
    float restWith = with.transform().position().y;
    with.drive(kits::DriveInput{1, 0, false});
    seconds(3);
    float fastWith = with.transform().position().y;
    EXPECT_LT(fastWith, restWith - 0.01f) << with.speed;
    assist.setEnabled(false);
    seconds(1);
    EXPECT_GT(with.transform().position().y, fastWith + 0.005f) << "switched off, it lets go";
}

}  // namespace
}  // namespace kittest
