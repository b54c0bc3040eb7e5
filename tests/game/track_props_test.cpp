/*
 * Tests the small props of the track: glass, the end burst, the stunt double, the helicopter and a
 * handful of switches. Props that answer to contact are met by the fixture's car or fly through
 * volumes themselves; the others are set off by activation, a direct call or a message sent by
 * name. Several act at the moment their object becomes active, so those tests build them hidden,
 * fill in the fields and only then show them. Expected times follow from the clip length and the
 * time scale in force.
 */
#include "game/track/helicopter.h"
#include "game/track/props.h"
#include "game/track/stunt_player.h"
#include "tests/game/track_fixture.h"

using namespace tracktest;

namespace {

using Props = Track;

TEST_F(Props, GlassShattersForThePlayerOnly) {
    auto& pane = volume("Glass", {0, 1, 0});
    auto& picture = pane.addComponent<eng::MeshRenderer>();
    pane.addComponent<glass>();
    // The pieces are children of the pane, so only the pane's renderer may go off; hiding the
    // whole pane would hide the pieces with it.
    auto& pieces = object("Pieces", false, &pane);
    // The untagged pass has to come first, since nothing puts a shattered pane back together.
    car->setTag("Untagged");
    drive({0, 1, -5}, {0, 0, 20});
    steps(20);
    EXPECT_TRUE(picture.enabled());
    EXPECT_FALSE(pieces.activeSelf());
    car->setTag("Player");
    for (int pass = 0; pass < 2; ++pass) {
        drive({0, 1, -5}, {0, 0, 20});
        // Twenty steps at 20 m/s cover 8 m, from z = -5 to 3, and contact begins at -3, so each
        // pass really enters the glass.
        steps(20);
        EXPECT_FALSE(picture.enabled());
        EXPECT_TRUE(pieces.activeSelf());
    }
}

TEST_F(Props, GlassWithoutPiecesSaysSoOnce) {
    auto& pane = volume("Glass", {0, 1, 0});
    pane.addComponent<eng::MeshRenderer>();
    pane.addComponent<glass>();
    for (int pass = 0; pass < 2; ++pass) {
        drive({0, 1, -5}, {0, 0, 20});
        steps(20);
    }
    int warned = 0;
    for (const auto& l : e.log().lines()) warned += l.find("shattered pieces") != std::string::npos;
    EXPECT_EQ(warned, 1);
}

TEST_F(Props, EndBurstAnswersAnyCollider) {
    auto& end = volume("End", {0, 1, 0});
    auto& burst = object("Burst", false);
    burst.addComponent<eng::ParticleBurst>();
    end.addComponent<endpartiii>().particllles = burst;
    // The burst has to come on without the "Player" tag, unlike the glass.
    car->setTag("Untagged");
    drive({0, 1, -5}, {0, 0, 20});
    steps(20);
    EXPECT_TRUE(burst.activeSelf());
}

// A stunt double flown by a keyframed path whose end event calls aniend.
struct Stunt : Track {
    eng::GameObject *seq, *path, *dbl, *landed, *cam;
    stunt_player* sp = nullptr;
    // The sequence is created hidden, so stunt_player starts only when a test shows it, after its
    // fields are set. Without a camera `cameraoff` stays unset, and the time scale is then left
    // alone at the start.
    void build(bool withCamera) {
        cam = &camera().gameObject();
        seq = &object("Sequence", false);
        path = &object("Path", false, seq);
        dbl = &object("Double", true, seq);
        landed = &object("Landed", false);
        auto& anim = path->addComponent<eng::LegacyAnimation>();
        // The path climbs to 8 m at 1 s and is back down 20 m further on at 2 s, where the event
        // ends the stunt.
        anim.clip.keys = {
            {0, {0, 0, 0}, {0, 0, 0}}, {1, {0, 8, 10}, {0, 0, 180}}, {2, {0, 0, 20}, {0, 0, 360}}};
        anim.clip.events = {{2, "aniend"}};
        // The clip plays on Path but aniend belongs to the component on Double, so the event has
        // to be sent there.
        anim.eventReceiver = *dbl;
        sp = &dbl->addComponent<stunt_player>();
        sp->player = path;
        sp->player2on = landed;
        if (withCamera) sp->cameraoff = cam;
    }
};

TEST_F(Stunt, WithoutCameraPlaysAtTheCurrentScale) {
    build(false);
    e.setTimeScale(0.5f);
    seq->setActive(true);
    EXPECT_TRUE(path->activeSelf());
    EXPECT_EQ(e.timeScale(), 0.5f);
    e.advance(2.0);  // 1 s of the clip: the top of the arc
    // Path and Double share a parent, so the clip's key positions can be compared directly with
    // the double's local position.
    EXPECT_NEAR(dbl->transform().localPosition().y, 8, 0.3f);
    EXPECT_NEAR(dbl->transform().localPosition().z, 10, 0.4f);
    // 4.2 s in all at half speed is 2.1 s of the clip, just past the end event.
    e.advance(2.2);
    EXPECT_FALSE(dbl->activeSelf());
    EXPECT_TRUE(landed->activeSelf());
    // The end sets the scale to 1 even here, where the stunt did not slow the game itself.
    EXPECT_EQ(e.timeScale(), 1);
}

TEST_F(Stunt, WithCameraRunsAtAQuarterUntilTheEnd) {
    build(true);
    seq->setActive(true);
    EXPECT_EQ(e.timeScale(), 0.25f);
    EXPECT_FALSE(cam->activeSelf());
    e.advance(7.0);  // 1.75 s of the clip
    EXPECT_TRUE(dbl->activeSelf());
    EXPECT_EQ(e.timeScale(), 0.25f);
    // 8.5 s in all at a quarter speed is 2.125 s of the clip, so the end event at 2 s has fired.
    e.advance(1.5);
    EXPECT_FALSE(dbl->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_EQ(e.timeScale(), 1);
}

TEST_F(Stunt, HiddenEarlyBringsTheCameraBackButKeepsTheScale) {
    build(true);
    seq->setActive(true);
    // Only 0.25 s of the clip has played, so aniend has not run: the camera's return comes from
    // the hiding alone, while the scale and the landed object wait for an end that never comes.
    e.advance(1.0);
    seq->setActive(false);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_EQ(e.timeScale(), 0.25f);
    EXPECT_FALSE(landed->activeSelf());
}

TEST_F(Props, AniOffFollowsTheSelectionOnlyAtActivation) {
    auto& sel = object("Selection", false);
    auto& fan = object("Fan", false);
    auto& ani = fan.addComponent<eng::Animator>();
    ani.setEnabled(false);
    auto& a = fan.addComponent<ani_off>();
    a.selection = sel;
    a.ani = ani;
    fan.setActive(true);
    EXPECT_FALSE(ani.enabled());
    fan.setActive(false);
    sel.setActive(true);
    fan.setActive(true);
    EXPECT_TRUE(ani.enabled());
    // The selection goes off before the object is shown again, so this activation finds it off and
    // still must leave the animator running.
    sel.setActive(false);
    fan.setActive(false);
    fan.setActive(true);
    EXPECT_TRUE(ani.enabled());  // never switched off by itself
    a.offani();
    EXPECT_FALSE(ani.enabled());
}

TEST_F(Props, OnOffSwitchesItsListsInOrder) {
    auto& holder = object("Switch");
    auto& sw = holder.addComponent<on_off>();
    sw.select_buttoncall();  // empty lists: nothing
    auto& a = object("A", false);
    auto& b = object("B");
    auto& src = object("Src").addComponent<eng::AudioSource>();
    src.setEnabled(false);
    sw.on = {a, b};
    sw.off = {b};
    sw.sound1 = {src};
    sw.select_buttoncall();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());  // shown, then hidden: the off list comes second
    EXPECT_TRUE(src.enabled());
}

TEST_F(Props, SmallSwitches) {
    auto& icon = object("IconAds");
    auto& panel = object("Panel", false);
    panel.addComponent<on_enable>().iconads = icon;
    panel.setActive(true);
    EXPECT_FALSE(icon.activeSelf());

    auto& gone = object("Gone");
    gone.addComponent<destroy>();
    // The method is found by its name in a string, so renaming it would break this call without a
    // compile error.
    EXPECT_TRUE(eng::sendMessage(gone, "iff"));
    EXPECT_FALSE(gone.activeSelf());

    // Primer holds no reference to this object; the tag is what links them, and one frame must be
    // enough to show the hidden child.
    auto& boost = object("Boost");
    boost.setTag("booost");
    auto& flame = object("Flame", false, &boost);
    object("Primer").addComponent<Zedivovovo>();
    e.tick(1.0 / 60);
    EXPECT_TRUE(flame.activeSelf());

    auto& stars = object("Stars");
    auto& src = stars.addComponent<eng::AudioSource>();
    src.clip = "star";
    stars.addComponent<starsound>().soundstars = src;
    EXPECT_TRUE(eng::sendMessage(stars, "sound"));
    EXPECT_TRUE(src.isPlaying());
}

// The helicopter flies its keyframed approach (a kinematic body) through "start" and "off".
TEST_F(Props, HelicopterDropOff) {
    auto& anicam = object("AniCam");
    auto& bike = object("Bike");
    auto& bikecam = object("BikeCam");
    auto& controls = object("Controls");
    auto& heli = object("Helicopter", false);
    auto& rb = heli.addComponent<eng::Rigidbody>();
    // Lets the clip alone move the body; it still has to set off the trigger volumes on its way.
    rb.isKinematic = true;
    rb.useGravity = false;
    heli.addComponent<eng::BoxCollider>().size = {3, 2, 5};
    auto& body = object("Body", true, &heli);
    auto& fly = heli.addComponent<eng::LegacyAnimation>();
    // The low point at 2 s lies in the middle of the "start" box. On the climb the path passes z =
    // 40 at a height of about 21.7, inside the "off" box centred at 22.
    fly.clip.keys = {{0, {0, 30, -60}, {}}, {2, {0, 5, 0}, {}}, {4, {0, 30, 60}, {}}};
    auto& h = heli.addComponent<helicopter>();
    h.anicam = anicam;
    h.bike2on = bike;
    h.bikecam = bikecam;
    h.helimain = body;
    h.motorbikecontrol = controls;
    volume("Start", {0, 5, 0}, {8, 4, 4}, "start");
    volume("Off", {0, 22, 40}, {8, 4, 4}, "off");

    // Showing the helicopter takes away the bike, its camera and the controls, all still on until
    // now.
    heli.setActive(true);
    e.tick(1.0 / 60);
    EXPECT_FALSE(bike.activeSelf());
    EXPECT_FALSE(bikecam.activeSelf());
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_TRUE(anicam.activeSelf());
    // Just past the low point: the bike is back, but the controls wait for the second volume.
    e.advance(2.2);
    EXPECT_FALSE(anicam.activeSelf());
    EXPECT_TRUE(bike.activeSelf());
    EXPECT_TRUE(body.activeSelf());
    EXPECT_FALSE(controls.activeSelf());
    // About 3.7 s into the clip the helicopter has met "off", which hides its body and hands over
    // camera and controls.
    e.advance(1.5);
    EXPECT_FALSE(body.activeSelf());
    EXPECT_TRUE(bikecam.activeSelf());
    EXPECT_TRUE(controls.activeSelf());
}

}  // namespace
