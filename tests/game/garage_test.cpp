// The garage on the real play scene: prices, buying, messages, browsing with its waits, choosing.
#include "content/car_models.h"
#include "content/garage_stage.h"
#include "content/level_scenery.h"
#include "engine/graphics/graphics.h"
#include "game/garage/car_prices.h"
#include "game/garage/garage_card.h"
#include "game/keys.h"
#include "kits/vehicle/car_controller.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/vehicle_controller.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

// What one model should show and cost. The label is compared character by character, so the
// leading space in those of models 12 to 14 counts. Label and price are separate because they can
// differ: model 12 shows 18000 and costs 20000.
struct PriceRow {
    int model;
    const char* label;
    int price;
    // Seconds that the message about the purchase stays up.
    float hideAfter;
};
// Models 12 to 16 are charged more than their label shows.
const PriceRow kPriceTable[] = {
    {1, "3000", 3000, 1.5f},  {2, "4500", 4500, 3},     {3, "6000", 6000, 3},    {4, "7500", 7500, 3},
    {5, "9000", 9000, 3},     {6, "10500", 10500, 3},   {7, "12000", 12000, 3},  {8, "13500", 13500, 3},
    {9, "15000", 15000, 3},   {10, "16500", 16500, 3},  {11, "18000", 18000, 3}, {12, " 18000", 20000, 3},
    {13, " 19500", 23000, 3}, {14, " 21000", 25000, 3}, {15, "22500", 27500, 3}, {16, "24000", 29500, 3},
    {17, "30000", 30000, 3},  {18, "33500", 33500, 3},  {19, "35000", 35000, 3}, {20, "38000", 38000, 3},
    {21, "40000", 40000, 3},  {22, "42500", 42500, 3},  {23, "45000", 45000, 3}, {24, "48500", 48500, 3},
    {25, "50000", 50000, 3},
};

TEST(CarPrices, TableOfLabelsPricesAndMessageTimes) {
    for (const auto& r : kPriceTable) {
        SCOPED_TRACE(r.model);
        auto p = garage::carPrice(r.model);
        ASSERT_TRUE(p);
        EXPECT_STREQ(p->label, r.label);
        EXPECT_EQ(p->price, r.price);
        EXPECT_EQ(p->boughtMessageSeconds, r.hideAfter);
    }
    // Model 0 has no price because it can be chosen without buying; the other three lie outside
    // the priced range 1 to 25.
    for (int none : {0, 26, -1, 27}) EXPECT_FALSE(garage::carPrice(none)) << none;
}

// Every row through the real garage: one short of the price fails, the exact price buys.
TEST_F(Play, BuyingChargesThePriceAndHidesTheMessageOnTime) {
    for (const auto& r : kPriceTable) {
        SCOPED_TRACE(r.model);
        // The garage opens on the stored model, so this and the coins are set before the scene
        // loads.
        s().setInt(keys::MNum, r.model);
        s().setInt(keys::cashin, r.price - 1);
        open();
        ui().CarCheck();
        EXPECT_EQ(ui().CashRequired->text, r.label);
        EXPECT_TRUE(ui().buybtn->activeSelf());
        EXPECT_TRUE(ui().LockImage->activeSelf());
        EXPECT_FALSE(ui().Selectbtn->activeSelf());
        ui().buyCars();
        EXPECT_TRUE(ui().LowCashText->activeSelf());
        // A refused purchase changes neither the coins nor the ownership key.
        EXPECT_EQ(s().getInt(keys::cashin), r.price - 1);
        EXPECT_EQ(s().getInt(garage::carKey(r.model)), 0);
        // The refusal message lasts about a second for every model, unlike the purchase message,
        // whose time comes from the table.
        e.advance(1.05);
        EXPECT_FALSE(ui().LowCashText->activeSelf());

        // Written while the garage is open: buying reads the stored coins at the moment of the
        // press, so no reload is needed.
        s().setInt(keys::cashin, r.price);
        ui().buyCars();
        EXPECT_EQ(s().getInt(keys::cashin), 0);
        EXPECT_EQ(s().getInt(garage::carKey(r.model)), 1);
        EXPECT_EQ(ui().cash->text, " 0");
        EXPECT_TRUE(ui().PurchasedText->activeSelf());
        EXPECT_FALSE(ui().buybtn->activeSelf());
        EXPECT_TRUE(ui().Selectbtn->activeSelf());
        EXPECT_FALSE(ui().LockImage->activeSelf());
        // Looks 0.1 s before the message is due to go and 0.05 s after. For a time of 3 s that is
        // at 2.9 and 3.05 s.
        e.advance(r.hideAfter - 0.1);
        EXPECT_TRUE(ui().PurchasedText->activeSelf());
        e.advance(0.15);
        EXPECT_FALSE(ui().PurchasedText->activeSelf());
        EXPECT_EQ(s().getInt(keys::MNum), r.model);  // buying never writes the choice
    }
}

TEST_F(Play, ModelTwentySixHasAKeyButNoPriceAndCannotBeBought) {
    open();
    ui().CarModle.resize(27, ui().CarModle[25]);  // a scene with one more model
    ui().ModleNum = 25;
    ui().CarCheck();
    ui().ModleNum = 26;
    s().setInt(keys::cashin, 1000000);
    ui().CarCheck();
    EXPECT_EQ(ui().CashRequired->text, "");  // not for sale: no price, not the last model's
    EXPECT_TRUE(ui().buybtn->activeSelf());
    ui().buyCars();
    EXPECT_TRUE(ui().LowCashText->activeSelf());
    EXPECT_EQ(s().getInt(keys::cashin), 1000000);
    s().setInt("car26", 1);
    ui().CarCheck();
    EXPECT_TRUE(ui().Selectbtn->activeSelf());
}

TEST_F(Play, BrowsingWrapsAtBothEndsAtOnceAndStepsAfterAWait) {
    open();
    const int last = static_cast<int>(ui().CarModle.size()) - 1;
    ASSERT_EQ(last, 25);
    // The wrap checks below depend on the scene having 26 models, 0 to 25.
    EXPECT_TRUE(click("PlayCanvas/CarSelectionPanel/Previous"));
    EXPECT_EQ(ui().ModleNum, last);  // wrapped at once
    EXPECT_EQ(shown(ui().CarModle), last);
    EXPECT_TRUE(ui().buybtn->activeSelf());
    EXPECT_EQ(ui().CashRequired->text, "50000");

    EXPECT_TRUE(click("PlayCanvas/CarSelectionPanel/Next"));
    EXPECT_EQ(ui().ModleNum, 0);
    EXPECT_EQ(shown(ui().CarModle), 0);
    EXPECT_TRUE(ui().Selectbtn->activeSelf());

    // Forward keeps the old model until the new one shows.
    ui().NextModleBtn();
    EXPECT_EQ(shown(ui().CarModle), 0);
    EXPECT_EQ(ui().ModleNum, 0);
    // Index, shown model and price label change together when the wait ends, so none of them runs
    // ahead of the others.
    frames(2);
    EXPECT_EQ(ui().ModleNum, 1);
    EXPECT_EQ(shown(ui().CarModle), 1);
    EXPECT_EQ(ui().CashRequired->text, "3000");

    // Back hides the old model at once: for one wait nothing shows.
    ui().PreviousModleBtn();
    EXPECT_EQ(shown(ui().CarModle), -1);
    // The index still names the hidden model until the wait is over, so during it index and
    // display disagree.
    EXPECT_EQ(ui().ModleNum, 1);
    frames(2);
    EXPECT_EQ(ui().ModleNum, 0);
    EXPECT_EQ(shown(ui().CarModle), 0);
    EXPECT_EQ(s().getInt(keys::MNum), 0);
}

// The label belongs to the model shown: the free car after the dearest shows none, and so does a
// car just bought, under SELECT.
TEST_F(Play, PriceLabelFollowsTheShownCar) {
    s().setInt(keys::cashin, 3000);
    open();
    ui().PreviousModleBtn();  // wraps to the dearest at once
    EXPECT_EQ(ui().CashRequired->text, "50000");
    ui().NextModleBtn();  // back to the free car at once
    EXPECT_EQ(ui().CashRequired->text, "");
    ui().NextModleBtn();
    frames(2);
    EXPECT_EQ(ui().CashRequired->text, "3000");
    ui().buyCars();
    EXPECT_TRUE(ui().Selectbtn->activeSelf());
    EXPECT_EQ(ui().CashRequired->text, "");
}

// Name and bars come from the car data and follow browsing, also through its one-frame wait.
TEST_F(Play, CarCardShowsTheNameAndBarsOfTheShownModel) {
    s().setInt(keys::MNum, 24);
    open();
    frames(1);
    auto& card = *obj("PlayCanvas/CarSelectionPanel/CarCard").getComponent<garage::GarageCard>();
    const auto& models = content::carModels(e.log());
    auto expectModel = [&](int m) {
        SCOPED_TRACE(m);
        const auto& want = models[static_cast<std::size_t>(m)];
        EXPECT_EQ(card.name->text, want.name);
        EXPECT_FLOAT_EQ(card.speed->fillAmount(), want.bars.speed);
        EXPECT_FLOAT_EQ(card.grip->fillAmount(), want.bars.grip);
        EXPECT_FLOAT_EQ(card.boost->fillAmount(), want.bars.boost);
    };
    expectModel(24);
    ui().NextModleBtn();
    frames(2);
    expectModel(25);
    ui().NextModleBtn();  // wraps
    frames(1);
    expectModel(0);
    EXPECT_EQ(card.name->text, "Rookie");
    // A dearer car reads better on every bar.
    EXPECT_LT(models[0].bars.speed, models[25].bars.speed);
    EXPECT_LT(models[0].bars.grip, models[25].bars.grip);
    EXPECT_LT(models[0].bars.boost, models[25].bars.boost);
}

TEST_F(Play, GarageBackGoesToTheLevelChoiceWithoutChoosing) {
    s().setInt(keys::MNum, 3);
    open();
    EXPECT_TRUE(click("PlayCanvas/CarSelectionPanel/Back"));
    frames(1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_TRUE(PlayFlags::levelChoice);
    EXPECT_FALSE(PlayFlags::isnextClick);
    EXPECT_EQ(s().getInt(keys::MNum), 3);  // nothing chosen
    PlayFlags::levelChoice = false;
}

// Two presses within one wait must not run off the end of the list.
TEST_F(Play, DoublePressesStayWithinTheModels) {
    // One short of the last model: two full steps would reach 26, past the end of the list.
    s().setInt(keys::MNum, 24);
    open();
    ui().NextModleBtn();
    ui().NextModleBtn();
    frames(3);
    EXPECT_EQ(ui().ModleNum, 25);
    EXPECT_EQ(shown(ui().CarModle), 25);
    // Puts the garage on model 1 by hand, index and shown car together, so that two full steps
    // back would reach -1.
    ui().ModleNum = 1;
    ui().CarModle[25]->setActive(false);
    ui().CarModle[1]->setActive(true);
    ui().PreviousModleBtn();
    ui().PreviousModleBtn();
    frames(3);
    EXPECT_EQ(ui().ModleNum, 0);
    EXPECT_EQ(shown(ui().CarModle), 0);
}

TEST_F(Play, ChoosingInModeZeroDrivesTheGarageCar) {
    s().setInt(keys::MNum, 4);
    // The car must be owned, or the select button would be hidden and the click below would fail.
    s().setInt(garage::carKey(4), 1);
    open();
    // Goes to 5 and back to 4, so the choice is made after browsing and not on the model as it was
    // first loaded.
    ui().NextModleBtn();
    frames(2);
    ui().PreviousModleBtn();
    frames(2);
    EXPECT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
    EXPECT_EQ(s().getInt(keys::MNum), 4);
    EXPECT_FALSE(ui().CarSelectionPanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeInHierarchy());
    EXPECT_TRUE(ui().carCamera->activeSelf());
    EXPECT_FALSE(ui().carscam->activeInHierarchy());
    EXPECT_TRUE(ui().helicopter->activeSelf());  // first level of the mode
    EXPECT_EQ(shown(ui().CarModle), 4);
    EXPECT_EQ(shown(ui().CarModle2), -1);
    auto* v = ui().CarModle[4]->getComponent<kits::VehicleController>();
    EXPECT_TRUE(v->activeControl);
    EXPECT_EQ(ui().carCamera->getComponent<kits::FollowCamera>()->target.get(), ui().CarModle[4].get());
    // Other code finds the car in play by its tag, so the tag has to be on the chosen car.
    EXPECT_EQ(e.findWithTag("Player"), ui().CarModle[4].get());
}

TEST_F(Play, ChoosingInModeOneSwapsToTheSecondListAndSkipsTheHelicopterAfterLevelOne) {
    s().setInt(keys::mode, 1);
    // Levels count from 0, so this is the second one, where the helicopter stays off.
    s().setInt(keys::level_number, 1);
    open();
    ui().ModleSelctionBtn();
    EXPECT_EQ(shown(ui().CarModle), -1);
    EXPECT_EQ(shown(ui().CarModle2), 0);
    EXPECT_FALSE(ui().helicopter->activeSelf());
    EXPECT_TRUE(ui().CarModle2[0]->getComponent<kits::VehicleController>()->activeControl);
    // The car with the same index in the first list must not react to the controls as well.
    EXPECT_FALSE(ui().CarModle[0]->getComponent<kits::VehicleController>()->activeControl);
    EXPECT_EQ(e.findWithTag("Player"), ui().CarModle2[0].get());
}

TEST_F(Play, CameraReverseFlagsTheCarInPlay) {
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        s().setInt(keys::mode, mode);
        open();
        // Both lists have a car at index 5, so the mode alone decides which of the two gets the
        // flag: the second list in mode 2, the first in mode 0.
        ui().ModleNum = 5;
        ui().cameraReverse();
        auto flag = [](const ZirePlayUI::ObjRef& car) {
            return car->getComponent<kits::CarController>()->cameraPullIn;
        };
        EXPECT_EQ(flag(ui().CarModle2[5]), mode == 2);
        EXPECT_EQ(flag(ui().CarModle[5]), mode == 0);
    }
}

}  // namespace

namespace {

// The showroom: the camera circles the car on its turntable; while the garage is open the sun
// shines along the camera's view onto the side the player sees, and Select gives the level its
// own sun back.
TEST_F(Play, TheGarageLightsTheCarFromTheCameraAndGivesTheSunBackOnSelect) {
    open();
    auto* sun = e.findComponent<eng::Light>();
    ASSERT_NE(sun, nullptr);
    auto& stage = obj("Vehicles/Bikes/GarageStage");
    EXPECT_NE(stage.findChild("Disc"), nullptr);
    auto* light = stage.getComponent<content::GarageKeyLight>();
    ASSERT_NE(light, nullptr);
    eng::Transform& cam = stage.findChild("GarageCamera")->transform();
    auto* sky = obj("Levels/DudaLevel0").getComponent<content::LevelSky>();
    ASSERT_NE(sky, nullptr);
    eng::Transform& levelSun = e.create("LevelSun").transform();
    levelSun.setEulerAngles({sky->look.sunPitch, sky->look.sunYaw, 0});
    const eng::Vec3 camAt = cam.position();
    for (int step = 0; step < 2; ++step) {
        frames(60);
        SCOPED_TRACE(step);
        EXPECT_TRUE(light->holdsSun());
        EXPECT_GT(glm::dot(sun->transform().forward(), cam.forward()), 0.5f) << "lit from behind the camera";
        EXPECT_LT(sun->transform().forward().y, -0.3f) << "from above";
    }
    EXPECT_GT(glm::distance(cam.position(), camAt), 1.0f) << "the camera circles the car";
    EXPECT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
    frames(1);
    EXPECT_FALSE(light->holdsSun());
    EXPECT_GT(std::abs(glm::dot(sun->transform().rotation(), levelSun.rotation())), 0.9999f);
}

}  // namespace
