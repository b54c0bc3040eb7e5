/*
 * Builds a scene with two probes, one bare and one wired to every widget, and registers it beside
 * a nearly empty scene to load next. Button clicks and described handlers both end in Open or
 * Pick, which leave their marks in fields, the label, settings, the log or analytics, where a
 * scenario can look for them. The builder fills in ids and references before awake uses them, and
 * the per-frame code skips the bare probe.
 */
#pragma once
// A small scene for the scenario runner's own tests: one controller with every kind of described
// field and handler, wired to a few widgets, and a second scene to move to.
#include <string>
#include <vector>

#include "app/lib/context.h"
#include "content/ui_builder.h"
#include "engine/settings/settings.h"
#include "services/hub.h"

namespace apptest {

class ScenarioProbe : public eng::Behaviour<ScenarioProbe> {
public:
    static constexpr const char* kName = "ScenarioProbe";
    // Shared by both probes because it is static; awake fills it only for id 2.
    static inline eng::Ref<ScenarioProbe> inst;

    // The builder leaves never unset on purpose of the paths and handlers that must meet an empty
    // reference.
    eng::Ref<eng::GameObject> panel, lockedPanel, mover, never;
    std::vector<eng::Ref<eng::Button>> buttons;  ///< open, locked, on the hidden panel
    eng::Ref<eng::Text> label;
    eng::Ref<eng::Slider> bar;
    eng::Ref<eng::Image> ring;
    eng::Ref<eng::InputField> name;
    int id = 0;
    // Stays -1 until the first Pick, so a pick of 0 can be told from no pick.
    int picked = -1;
    float speed = 0;
    bool opened = false;
    std::string title;

    void describe(eng::Describer& d) override {
        d.field("panel", panel);
        d.field("lockedPanel", lockedPanel);
        d.field("mover", mover);
        d.field("never", never);
        d.field("buttons", buttons);
        d.field("label", label);
        d.field("bar", bar);
        d.field("ring", ring);
        d.field("name", name);
        d.field("id", id);
        d.field("picked", picked);
        d.field("speed", speed);
        d.field("opened", opened);
        d.field("title", title);
        d.field("inst", inst);
        d.handler("Open", [this] { Open(); });
        // The explicit function type registers Pick as taking one int; a call step without args is
        // refused for it.
        d.handler("Pick", std::function<void(int)>([this](int n) { Pick(n); }));
        d.handler("Advert", [] { services::hub().ads->showRewardedVideo(6); });
        d.handler("Store", [] { services::hub().store->open("https://example.org/probe"); });
        d.handler("Leave", [this] { engine().loadScene("ProbeOther"); });
        d.handler("Quit", [this] { engine().quit(); });
        d.handler("Broken", [this] { never->setActive(true); });
    }
    void awake() override {
        // The second probe takes the class-wide slot, so a class path must prefer the slot.
        if (id == 2) inst = this;
        // Read once, so the settings must hold the name before the scene wakes; a later change
        // does not reach title.
        title = engine().settings().getString("username");
        engine().log().info("probe awake" + std::to_string(id));
    }
    void update() override {
        // The bare probe has no bar, ring or mover, so this test must come before they are used.
        if (id != 2) return;
        // Adds up scaled seconds: 30 frames of 1/60 s bring the bar from 0 to 0.5.
        bar->setValue(bar->value() + engine().time().deltaTime);
        ring->setFillAmount(static_cast<float>(engine().time().unscaledTime) / 4.0f);
        speed = engine().input().axis("Vertical");
        // The axis value is added per frame, not per second: holding 0.5 for 4 frames moves the
        // object 2 units along z.
        mover->transform().setPosition(mover->transform().position() + eng::Vec3(0, 0, speed));
        if (engine().input().keyDown(eng::Key::Space)) engine().log().info("jump");
    }
    void onGui(eng::Gui& g) override {
        if (id == 2) g.label({10, 10, 200, 20, "probe " + std::to_string(picked), {}});
    }

    void Open() {
        opened = true;
        // The Open button sits on this panel, so it goes inactive along with it.
        panel->setActive(false);
        label->text = "opened";
        engine().settings().setInt("opened", 1);
    }
    void Pick(int n) {
        picked = n;
        label->text = "picked " + std::to_string(n);
        engine().log().info("pick" + std::to_string(n));
        services::hub().analytics->levelStarted("probe", std::to_string(n));
    }
};

inline void buildProbeScene(eng::Engine& e) {
    namespace ui = content::ui;
    auto& canvas = ui::canvas(e, "Canvas");
    auto& panel = ui::panel(e, canvas, "Panel", {});
    auto& hidden = ui::panel(e, canvas, "Hidden", {}, ui::colors::panel, false);
    auto& first = e.create("First");
    first.addComponent<ScenarioProbe>().id = 1;
    auto& p = e.create("Probe").addComponent<ScenarioProbe>();
    p.id = 2;
    p.panel = panel;
    p.lockedPanel = hidden;
    p.mover = e.create("Mover");
    p.mover->setTag("Player");
    e.create("Car.001");  // a dotted name that is no class path
    auto& open = ui::button(e, panel, "Open", "OPEN", {}, eng::WidgetStyle::Normal, "ScenarioProbe.Open",
                            [&p] { p.Open(); });
    auto& locked = ui::button(e, panel, "Locked", "", {}, eng::WidgetStyle::Normal, "ScenarioProbe.Pick",
                              [&p] { p.Pick(9); });
    // The button's own text is empty; the report takes "LOCKED" from this child.
    ui::text(e, locked.gameObject(), "Caption", "LOCKED", {});
    locked.interactable = false;
    auto& away = ui::button(e, hidden, "Away", "AWAY", {}, eng::WidgetStyle::Normal, "ScenarioProbe.Pick",
                            [&p] { p.Pick(7); });
    // Scenario paths index this list, so the order matters: [1] is the locked button and [3] is
    // past the end.
    p.buttons = {&open, &locked, &away};
    p.label = ui::text(e, canvas, "Label", "ready", {});
    p.bar = ui::slider(e, canvas, "Bar", 0, 20, 0, {});
    p.ring = ui::image(e, canvas, "Ring", "ring", {});
    p.ring->fill = eng::Image::Fill::Radial;
    p.name = ui::input(e, canvas, "Name", "your name", {});
}

/// Registers the probe scenes on every context a run makes.
inline void registerProbeScenes(app::Context& c) {
    c.engine.registerScene("ScenarioTest", buildProbeScene);
    c.engine.registerScene("ProbeOther", [](eng::Engine& e) { e.create("Elsewhere"); });
}

}  // namespace apptest
