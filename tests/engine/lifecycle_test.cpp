/*
 * Checks when the engine calls a component's callbacks and when objects come, go and can be found.
 * Small behaviours record or count what reaches them; the tests build a scene, step frames and
 * compare the record with the exact order expected. The recorders of a test write to one shared
 * list, so order between objects shows as well. Activation and enabling act at once, while
 * starting, destroying and scene changes wait for a frame, so the number of frames stepped before
 * a check matters.
 */
#include "engine/core/describe.h"
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// One reference is meant for an object inside the copied template and one for an object outside
// it. Both are named in describe(), as the copy test needs.
struct Holder : eng::Behaviour<Holder> {
    static constexpr const char* kName = "Holder";
    eng::Ref<eng::GameObject> inner, outer;
    void describe(eng::Describer& d) override {
        d.field("inner", inner);
        d.field("outer", outer);
    }
};

struct After : eng::Behaviour<After> {
    static constexpr const char* kName = "After";
    int updates = 0;
    void update() override { ++updates; }
};

// Its test leaves panel unset, so the count of passes beyond the first use must stay 0.
struct UsesRef : eng::Behaviour<UsesRef> {
    static constexpr const char* kName = "UsesRef";
    eng::Ref<eng::GameObject> panel;
    int reached = 0;
    void describe(eng::Describer& d) override { d.field("panel", panel); }
    void update() override {
        panel->setActive(true);
        ++reached;
    }
};

struct Loader : eng::Behaviour<Loader> {
    static constexpr const char* kName = "Loader";
    // Both statics belong to the class, so they outlast the scene and even the test; a test must
    // reset the counter before it relies on it.
    static inline int counter = 0;
    static inline eng::Ref<Loader> inst;
    std::vector<std::string>* out = nullptr;
    void awake() override { inst = this; }
    void update() override {
        ++counter;
        engine().loadScene("B");
        // The list is used without a null check, so it has to be set before the first frame.
        out->push_back(engine().sceneName());  // still the old scene after asking
    }
};

// A class with no per-frame calls of its own, and one built on it that has one.
struct Quiet : eng::Behaviour<Quiet> {
    static constexpr const char* kName = "Quiet";
};
// Its behaviour base is still made for Quiet, so what is known of Quiet's callbacks must not be
// taken as true for Loud.
struct Loud : Quiet {
    int updates = 0;
    void update() override { ++updates; }
};

struct Lifecycle : EngineFixture {
    std::vector<std::string> calls;
    ~Lifecycle() override {
        // The engine outlives this list; the scene's last callbacks must not write to it.
        for (auto* c : e.components())
            if (auto* r = dynamic_cast<Recorder*>(c)) r->out = nullptr;
    }
    // Connects a recorder to the shared list. The tests call this in a scene builder and expect to
    // see awake, so awake has to come after the builder has set these fields. With perFrame false
    // just the one-off callbacks are noted.
    Recorder& add(eng::GameObject& g, const std::string& id, bool perFrame = true) {
        auto& r = g.addComponent<Recorder>();
        r.out = &calls;
        r.id = id;
        r.perFrame = perFrame;
        return r;
    }
};

TEST_F(Lifecycle, OrderOverFirstFrameAndDeactivation) {
    eng::GameObject* a = nullptr;
    scene("S", [&](eng::Engine& en) {
        a = &en.create("A");
        add(*a, "a");
    });
    // Awake and OnEnable come with the load, nothing else yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:onEnable"}));
    // Cleared between stages, so a comparison covers one stretch of the run.
    calls.clear();
    // 1/50 s of real time is exactly one fixed step; it runs before Start (the written frame order).
    e.tick(0.02);
    // No fixedUpdate here: the step falls before Start, and a component that has not started is
    // left out of it. The next frame has one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "a:update", "a:lateUpdate"}));
    calls.clear();
    e.tick(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:fixedUpdate", "a:update", "a:lateUpdate"}));
    calls.clear();
    a->setActive(false);
    e.tick(0.02);
    a->setActive(true);
    // The hidden frame adds no calls, and coming back brings onEnable without a second awake.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:onDisable", "a:onEnable"}));
}

TEST_F(Lifecycle, ChildUnderInactiveParentWakesOnlyWithIt) {
    eng::GameObject *parent = nullptr, *child = nullptr;
    scene("S", [&](eng::Engine& en) {
        parent = &en.create("P");
        child = &en.create("C", parent);
        add(*child, "c", false);
        // Hidden while the scene is still being built, before the child could awake.
        parent->setActive(false);
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    frames(3);
    EXPECT_TRUE(calls.empty());
    // awake and onEnable held back since the load are made now, and start follows in the next
    // frame.
    parent->setActive(true);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:awake", "c:onEnable", "c:start"}));
    calls.clear();
    // Hiding the child itself while the parent is hidden sends nothing twice.
    parent->setActive(false);
    // The child's own flag goes off while it is already hidden, so there is no second onDisable.
    // With that flag off, showing the parent does not bring it back.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:onDisable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
    Recorder* r = nullptr;
    scene("S", [&](eng::Engine& en) {
        r = &add(en.create("A"), "a", false);
        // awake depends on the object being active, onEnable and start also on the component being
        // enabled.
        r->setEnabled(false);
    });
    frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake"}));
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:onEnable", "a:start"}));
}

TEST_F(Lifecycle, SceneLoadIsDeferredToEndOfFrameAndStaticsSurvive) {
    // Set back because the value outlives earlier runs in the same process.
    Loader::counter = 0;
    // Registered before A loads, since Loader asks for B in its first update.
    e.registerScene("B", [&](eng::Engine& en) { add(en.create("InB"), "b", false); });
    scene("A", [&](eng::Engine& en) {
        add(en.create("InA"), "a", false);
        en.create("L").addComponent<Loader>().out = &calls;
    });
    calls.clear();
    // One frame holds the whole change: start, the update that notes "A", then at the end the old
    // scene's farewell and B's awake and onEnable. B's start is missing because it waits for the
    // next frame.
    frames(1);
    EXPECT_EQ(e.sceneName(), "B");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "A", "a:onDisable", "a:onDestroy", "b:awake",
                                               "b:onEnable"}));
    EXPECT_EQ(Loader::counter, 1);  // class-wide value kept
    EXPECT_FALSE(Loader::inst);     // its slot now names a destroyed component
    EXPECT_EQ(e.find("InA"), nullptr);
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrame) {
    eng::GameObject* a = nullptr;
    scene("S", [&](eng::Engine& en) {
        a = &en.create("A");
        add(*a, "a", false);
        en.create("Child", a);
    });
    frames(1);
    calls.clear();
    // A handle can tell that its object is gone; the raw pointer must not be used after the next
    // frame.
    eng::Ref<eng::GameObject> handle = a;
    e.destroy(*a);
    EXPECT_TRUE(handle);  // still there until the frame ends
    // Disabling happens inside destroy(), while onDestroy waits for the end of the frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:onDisable"}));
    frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(calls.back(), "a:onDestroy");
    // The child goes with its parent.
    EXPECT_EQ(e.find("Child"), nullptr);
}

// A missing reference is logged once and stops only the handler that meets it.
TEST_F(Lifecycle, MissingReferenceStopsOnlyItsHandler) {
    UsesRef* u = nullptr;
    After* after = nullptr;
    scene("S", [&](eng::Engine& en) {
        u = &en.create("U").addComponent<UsesRef>();
        after = &en.create("V").addComponent<After>();
    });
    frames(3);
    // update() is left at the unset reference, before it can count.
    EXPECT_EQ(u->reached, 0);
    EXPECT_EQ(after->updates, 3);
    int logged = 0;
    for (auto& l : e.log().lines())
        if (l.find("MissingReferenceException") != std::string::npos) {
            ++logged;
            // The message names the field as given to describe(), and the class that holds it.
            EXPECT_NE(l.find("'panel'"), std::string::npos) << l;
            EXPECT_NE(l.find("UsesRef"), std::string::npos) << l;
        }
    // Three frames met the same missing reference, yet it was logged once.
    EXPECT_EQ(logged, 1);
}

TEST_F(Lifecycle, FindByTagAndNameSeeOnlyActiveObjects) {
    scene("S", [&](eng::Engine& en) {
        // Created first, so a search that did not skip hidden objects would return this one.
        auto& hidden = en.create("Car");
        hidden.setTag("Player");
        hidden.setActive(false);
        auto& root = en.create("Canvas");
        auto& p = en.create("Panel", &root);
        auto& shown = en.create("Car", &p);
        shown.setTag("Player");
    });
    ASSERT_NE(e.findWithTag("Player"), nullptr);
    EXPECT_EQ(e.findWithTag("Player")->path(), "Canvas/Panel/Car");
    EXPECT_EQ(e.find("Car")->path(), "Canvas/Panel/Car");
    EXPECT_EQ(e.findWithTag("nothing"), nullptr);
    // The car's own flag stays on; hiding its parent is enough to take it out of the tag search.
    e.find("Canvas/Panel")->setActive(false);
    EXPECT_EQ(e.findWithTag("Player"), nullptr);
    EXPECT_NE(e.find("Canvas/Panel/Car"), nullptr);  // a path reaches inactive objects
}

// Lookups by tag answer in creation order whatever happened to the tags since: retagging, copies,
// destruction, "Untagged" itself, and a scene built again.
TEST_F(Lifecycle, FindByTagKeepsCreationOrderThroughChanges) {
    std::vector<eng::GameObject*> made;
    auto build = [&](eng::Engine& en) {
        // The builder runs again at the reload below, when the old pointers are dead.
        made.clear();
        for (const char* n : {"A", "B", "C", "D"}) made.push_back(&en.create(n));
        // Tagged C before A, so an answer in tagging order would read "CA".
        made[2]->setTag("coin");
        made[0]->setTag("coin");
        made[3]->setTag("slow");
    };
    scene("S", build);
    auto names = [&](const std::string& tag) {
        std::string out;
        for (auto* g : e.findAllWithTag(tag)) out += g->name();
        return out;
    };
    EXPECT_EQ(names("coin"), "AC");
    made[3]->setTag("coin");  // from another tag
    made[1]->setTag("coin");  // joins in the middle
    EXPECT_EQ(names("coin"), "ABCD");
    EXPECT_EQ(names("slow"), "");
    made[0]->setTag("Untagged");
    EXPECT_EQ(names("coin"), "BCD");
    // B, C and D carry "coin" by now, so A is alone here.
    EXPECT_EQ(names("Untagged"), "A");
    EXPECT_EQ(e.findWithTag("coin")->name(), "B");
    auto& copy = e.instantiate(*made[2]);
    // The copy keeps name and tag but counts as created last, hence the second C at the end.
    EXPECT_EQ(names("coin"), "BCDC");
    EXPECT_EQ(e.findAllWithTag("coin").back(), &copy);
    e.destroy(*made[1]);
    // The destroyed B leaves the answers once the frame has ended.
    frames(1);
    EXPECT_EQ(names("coin"), "CDC");
    made[2]->setActive(false);
    // C is still the oldest with the tag but hidden, so the search passes on to D.
    EXPECT_EQ(e.findWithTag("coin")->name(), "D");
    // Fresh objects get the builder's tags again: D is back to "slow" and the copy is gone.
    e.loadSceneNow("S");
    EXPECT_EQ(names("coin"), "AC");
}

TEST_F(Lifecycle, CopyOfTemplatePointsInnerReferencesAtTheCopy) {
    eng::GameObject *tmpl = nullptr, *outside = nullptr;
    scene("S", [&](eng::Engine& en) {
        outside = &en.create("Outside");
        tmpl = &en.create("Coin");
        tmpl->setTag("coin");
        auto& h = tmpl->addComponent<Holder>();
        // Spark is a child of the template, so its reference has to move to the matching child of
        // the copy; the outside one must stay.
        h.inner = en.create("Spark", tmpl);
        h.outer = outside;
        add(*tmpl, "t", false);
    });
    calls.clear();
    auto& copy = e.instantiate(*tmpl);
    auto* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(copy.tag(), "coin");
    EXPECT_EQ(h->inner.get(), copy.child(0));
    EXPECT_EQ(h->outer.get(), outside);
    // The copied recorder keeps its list and id, so its calls appear as "t". They come within
    // instantiate(), with no frame stepped.
    EXPECT_EQ(calls, (std::vector<std::string>{"t:awake", "t:onEnable"}));
}

// Calls a class is known not to have are never made; a class built on it may still have them.
TEST_F(Lifecycle, AClassBuiltOnAnotherGetsTheFrameCallsItAdds) {
    Loud* loud = nullptr;
    scene("S", [&](eng::Engine& en) { loud = &en.create("L").addComponent<Loud>(); });
    e.tick(0.02);
    e.tick(0.02);
    // Counted from the first frame on, one update per tick.
    EXPECT_EQ(loud->updates, 2);
}

}  // namespace
