/*
 * Plays short keyframe clips on a bare engine and reads back the pose, the fired events and the
 * playing state. The Anim tests go through build(), which makes one scene with an animated object
 * and a counting listener, then step time with advance() and compare with values worked out from
 * the keys. The last two tests build their own scenes on the plain fixture, one for an animator
 * that picks its state from a bool, one for the choice of main camera.
 */
#include "engine/graphics/animation.h"

#include "engine/graphics/graphics.h"
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// Counts the calls of its one handler.
struct Listener : eng::Behaviour<Listener> {
    static constexpr const char* kName = "Listener";
    int ends = 0;
    void describe(eng::Describer& d) override {
        d.handler("aniend", [this] { ++ends; });
    }
};

// Rises 10 m and turns a whole turn about y in 2 s.
eng::AnimationClip arc(bool loop = false) {
    eng::AnimationClip c;
    c.name = "arc";
    // A key is time, position, Euler degrees. The last turn of 360 is the same orientation as 0,
    // so a finished clip can be compared with the identity rotation.
    c.keys = {{0, {0, 0, 0}, {0, 0, 0}}, {1, {0, 10, 5}, {0, 180, 0}}, {2, {0, 0, 10}, {0, 360, 0}}};
    // Sits on the clip's very last instant, so the tests also notice an end event that is skipped
    // or fired twice.
    c.events = {{2, "aniend"}};
    c.loop = loop;
    return c;
}

// The pointers are null until build() runs, and the objects behind them belong to the engine's
// scene.
struct Anim : EngineFixture {
    eng::GameObject* go = nullptr;
    eng::LegacyAnimation* anim = nullptr;
    Listener* listener = nullptr;
    void build(eng::AnimationClip clip, bool separateReceiver = false) {
        // The builder refers to build()'s own parameters. That works because scene() loads at
        // once; loading "S" again after build() has returned would use dead references.
        scene("S", [&](eng::Engine& en) {
            go = &en.create("Double");
            anim = &go->addComponent<eng::LegacyAnimation>();
            anim->clip = clip;
            eng::GameObject& r = separateReceiver ? en.create("Receiver") : *go;
            listener = &r.addComponent<Listener>();
            // With no receiver named, the event goes to the animated object, where the listener
            // then sits.
            if (separateReceiver) anim->eventReceiver = r;
        });
    }
};

TEST_F(Anim, KeysPoseTheObjectOnScaledTime) {
    build(arc());
    e.setTimeScale(0.5f);
    e.advance(1.0, 1.0 / 50);  // 0.5 s of clip time
    // Halfway from key 0 to key 1: y is 10 * 0.5 = 5 and z is 5 * 0.5 = 2.5. The slack is about
    // two frames of movement.
    EXPECT_NEAR(go->transform().localPosition().y, 5, 0.2f);
    EXPECT_NEAR(go->transform().localPosition().z, 2.5f, 0.1f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(listener->ends, 0);
    e.setTimeScale(1);
    // Brings the clip time to 0.5 + 2 = 2.5 s, past its end at 2 s.
    e.advance(2.0, 1.0 / 50);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(listener->ends, 1);
    // Stopped on its last pose, the whole turn done.
    EXPECT_NEAR(go->transform().localPosition().z, 10, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(go->transform().localRotation(), eng::Quat(1, 0, 0, 0))), 1, 1e-4f);
}

TEST_F(Anim, EndEventReachesTheNamedReceiverOnceAndReplaysOnActivation) {
    build(arc(), true);
    e.advance(3.0);
    EXPECT_EQ(listener->ends, 1);
    // Going inactive and back restarts the finished clip from its first key. After 1 s the count
    // is still 1, and 2.5 s in it has passed the end again.
    go->setActive(false);
    go->setActive(true);
    e.advance(1.0);
    EXPECT_EQ(listener->ends, 1);
    EXPECT_NEAR(go->transform().localPosition().y, 10, 0.5f);  // back in the middle of the arc
    e.advance(1.5);
    EXPECT_EQ(listener->ends, 2);
}

TEST_F(Anim, LoopingClipFiresItsEventEveryRound) {
    build(arc(true));
    // 6.5 s holds three whole rounds of 2 s, ending at 2, 4 and 6; the spare half second keeps the
    // check away from a round's edge.
    e.advance(6.5, 1.0 / 50);
    EXPECT_EQ(listener->ends, 3);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(Anim, EventWithNoSuchHandlerChangesNothing) {
    auto c = arc();
    c.events = {{1, "nosuch"}};
    build(c);
    e.advance(3.0);
    EXPECT_EQ(listener->ends, 0);
    // The result tells whether a handler took the message.
    EXPECT_FALSE(eng::sendMessage(*go, "nosuch"));
    EXPECT_TRUE(eng::sendMessage(*go, "aniend"));
}

TEST_F(EngineFixture, AnimatorBoolChoosesTheStateThatMovesTheObject) {
    eng::Animator* a = nullptr;
    eng::GameObject* go = nullptr;
    scene("S", [&](eng::Engine& en) {
        go = &en.create("Fan");
        a = &go->addComponent<eng::Animator>();
        eng::AnimationClip spin;
        spin.keys = {{0, {}, {0, 0, 0}}, {1, {}, {0, 0, 360}}};
        spin.loop = true;
        spin.animatePosition = false;
        eng::AnimationClip rest;
        rest.keys = {{0, {0, -3, 0}, {0, 0, 0}}};
        a->states = {{"Spin", spin, "On", true}, {"Rest", rest, "", true}};
    });
    // Differs from the pose of Rest, so y can reach -3 only if the state writes it.
    go->transform().setLocalPosition({1, 2, 3});
    frames(2);
    EXPECT_EQ(a->currentState(), "Rest");
    EXPECT_NEAR(go->transform().localPosition().y, -3, 1e-5f);
    a->setBool("On", true);
    e.advance(0.25);
    EXPECT_EQ(a->currentState(), "Spin");
    // A turn of 360 degrees in 1 s gives 90 after 0.25 s.
    EXPECT_NEAR(go->transform().localEulerAngles().z, 90, 3);
    EXPECT_NEAR(go->transform().localPosition().y, -3, 1e-5f);  // the spin leaves the position be
    a->setEnabled(false);
    eng::Quat held = go->transform().localRotation();
    // A still running spin would turn another 108 degrees here.
    e.advance(0.3);
    EXPECT_NEAR(std::abs(glm::dot(go->transform().localRotation(), held)), 1, 1e-6f);
}

TEST_F(EngineFixture, MainCameraIsTheActiveTaggedOne) {
    eng::Camera *plain = nullptr, *tagged = nullptr;
    scene("S", [&](eng::Engine& en) {
        plain = &en.create("Plain").addComponent<eng::Camera>();
        auto& t = en.create("Main");
        t.setTag("MainCamera");
        tagged = &t.addComponent<eng::Camera>();
    });
    // Plain was created first, so the tag outweighs creation order.
    EXPECT_EQ(eng::Camera::main(e), tagged);
    tagged->gameObject().setActive(false);
    EXPECT_EQ(eng::Camera::main(e), plain);
    plain->gameObject().setActive(false);
    EXPECT_EQ(eng::Camera::main(e), nullptr);

    // The engine's list of live cameras follows enabling, tags, copies and destruction, and keeps
    // the objects' creation order whatever order they came back in.
    tagged->gameObject().setActive(true);
    // Comes back after the tagged one, so the untagged check below would fail if the list followed
    // activation order.
    plain->gameObject().setActive(true);
    EXPECT_EQ(eng::Camera::main(e), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(eng::Camera::main(e), plain);
    tagged->setEnabled(true);
    tagged->gameObject().setTag("Untagged");
    EXPECT_EQ(eng::Camera::main(e), plain) << "the first created of the untagged";
    eng::GameObject& copy = e.instantiate(tagged->gameObject());
    copy.setTag("MainCamera");
    EXPECT_EQ(eng::Camera::main(e), copy.getComponent<eng::Camera>());
    e.destroy(copy);
    e.destroy(plain->gameObject());
    // Destroyed objects go at the end of a frame, so the list is counted after one.
    e.tick(1.0 / 60);
    EXPECT_EQ(eng::Camera::main(e), tagged);
    EXPECT_EQ(e.liveCameras().size(), 1u);
}

}  // namespace
