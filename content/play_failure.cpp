// The failure side of the play scene: the failure controller and its catch-all volume, the revive
// and failure panels, the spike notice, the health bar, and the handlers on every vehicle.
#include "content/play_failure.h"

#include "content/play_parts.h"
#include "content/ui_builder.h"
#include "engine/graphics/graphics.h"
#include "game/play/pplayer.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "game/track/player_car.h"

namespace content {

void FailureRelay::onTriggerEnter(eng::Collider& other) {
    ZireFailScript::inst.setName("ZireFailScript.inst");
    ZireFailScript::inst->onTriggerEnter(other);
}

void SpikeHazard::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    ZireFailScript::inst.setName("ZireFailScript.inst");
    ZireFailScript::inst->failvalue();
}

void KnockedHurdle::onCollisionEnter(eng::Collision& c) {
    if (!c.gameObject || c.gameObject->tag() != "Player" || knocked_) return;
    knocked_ = true;
    if (eng::ParticleEmitter* s = sparks.get()) {
        s->transform().setPosition(c.point);
        s->burst(40);
    }
}

// After the step whose contacts the car has seen, so this hit still counts.
void KnockedHurdle::fixedUpdate() {
    if (!knocked_) return;
    gameObject().setTag("Untagged");
    setEnabled(false);
}

void LiftedPoint::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("lift", lift);
}

// Checkpoints move the target during the physics steps; revives come between frames. Turned as a
// revive turns the car, so the reset point never tips back what the revive has levelled.
void LiftedPoint::lateUpdate() {
    const eng::Transform& t = target->transform();
    if (t.worldStamp() == seen_) return;
    transform().setPosition(t.position() + eng::Vec3(0, lift, 0));
    transform().setEulerAngles(ZireFailScript::landingAngles(t.rotation()));
    seen_ = t.worldStamp();
}

namespace play {

using eng::WidgetStyle;
using ui::Place;

namespace {

// The spikes' blast: sparks thrown out fast, flames rising and smoke that grows as it drifts up.
// It stays where the car hit the spikes while the blast throws the car back.
eng::GameObject& blast(eng::Engine& e, eng::GameObject& car) {
    auto& b = e.create("Blast", &car);
    struct Part {
        const char* name;
        eng::ParticleLook look;
        eng::Color color;
        int count;
        float speed, duration, gravity, startSize, endSize;
    };
    using L = eng::ParticleLook;
    const Part parts[] = {{"Sparks", L::Glow, {1, 0.88f, 0.45f, 1}, 90, 15, 0.9f, 9.8f, 0.22f, 0.05f},
                          {"Flames", L::Glow, {1, 0.42f, 0.05f, 0.9f}, 60, 5, 1.1f, -3, 1.3f, 0.35f},
                          {"Smoke", L::Soft, {0.2f, 0.19f, 0.18f, 0.75f}, 50, 3, 3.2f, -1.5f, 0.6f, 2.6f}};
    for (const Part& p : parts) {
        auto& g = e.create(p.name, &b);
        g.transform().setLocalPosition({0, 0.6f, 0});
        auto& burst = g.addComponent<eng::ParticleBurst>();
        burst.look = p.look;
        burst.color = p.color;
        burst.count = p.count;
        burst.speed = p.speed;
        burst.duration = p.duration;
        burst.gravity = p.gravity;
        burst.startSize = p.startSize;
        burst.endSize = p.endSize;
        burst.stayWhereStarted = true;
    }
    b.setActive(false);
    return b;
}

// The offer: the ring with its digit, the 30-cash button that shows first, the 60-cash button that
// takes its place after a paid revive, and the video button.
void revivePanel(eng::Engine& e, ZirePlayUI& u, ZireFailScript& f, eng::GameObject& canvas) {
    auto& panel =
        ui::panel(e, canvas, "RevivePanel", {{0.5f, 0.5f}, {0, 0}, {660, 540}}, ui::colors::panel, false);
    f.revivePanel = panel;
    ui::text(e, panel, "Title", "CONTINUE?", {{0.5f, 0}, {0, 55}, {520, 64}}, 48, ui::colors::gold);
    auto& ring = ui::image(e, panel, "Ring", "", {{0.5f, 0}, {0, 215}, {200, 200}}, ui::colors::accent);
    ring.fill = eng::Image::Fill::Radial;
    ring.setFillAmount(0);
    f.revivefill = ring;
    u.revievetxt = ui::text(e, panel, "Count", "5", {{0.5f, 0}, {0, 215}, {140, 110}}, 80);
    auto& cash30 = ui::button(e, panel, "Revive30", "REVIVE  30", {{0.5f, 1}, {-155, -140}, {290, 84}},
                              WidgetStyle::Primary, "ZireFailScript.revivefunctionality(0)",
                              [&f] { f.revivefunctionality(0); });
    u.revie1 = cash30.gameObject();
    auto& cash60 = ui::button(e, panel, "Revive60", "REVIVE  60", {{0.5f, 1}, {-155, -140}, {290, 84}},
                              WidgetStyle::Primary, "ZireFailScript.revivefunctionality(1)",
                              [&f] { f.revivefunctionality(1); });
    cash60.gameObject().setActive(false);
    u.revie2 = cash60.gameObject();
    ui::button(e, panel, "Video", "WATCH VIDEO", {{0.5f, 1}, {155, -140}, {290, 84}}, WidgetStyle::Normal,
               "ZireFailScript.revivefunctionality1", [&f] { f.revivefunctionality1(); });
    ui::text(e, panel, "Hint", "Back to your last checkpoint", {{0.5f, 1}, {0, -55}, {520, 40}}, 28,
             ui::colors::dim);
    // The garage's words for a price that cannot be paid, between the ring and the buttons.
    auto& lowCash = ui::text(e, panel, "LowCashText", "Not enough cash", {{0.5f, 0}, {0, 340}, {520, 40}}, 32,
                             ui::colors::danger);
    lowCash.gameObject().setActive(false);
    f.lowCashText = lowCash.gameObject();
}

eng::GameObject& failPanel(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas) {
    auto& panel =
        ui::panel(e, canvas, "FailPanel", {{0.5f, 0.5f}, {0, 0}, {560, 380}}, ui::colors::panel, false);
    ui::jingle(panel, "fail", 1.4f);
    ui::text(e, panel, "Title", "LEVEL FAILED", {{0.5f, 0}, {0, 70}, {500, 70}}, 52, ui::colors::danger);
    ui::button(e, panel, "Restart", "RESTART", {{0.5f, 0}, {0, 180}, {320, 84}}, WidgetStyle::Primary,
               "ZirePlayUI.OnRestart", [&u] { u.OnRestart(); });
    ui::button(e, panel, "Home", "HOME", {{0.5f, 0}, {0, 290}, {320, 84}}, WidgetStyle::Normal,
               "ZirePlayUI.OnHome", [&u] { u.OnHome(); });
    return panel;
}

// On the driving screen: a bar that empties with each hurdle hit, redder as it goes.
eng::Slider& healthBar(eng::Engine& e, ZirePlayUI& u) {
    auto& controls = *u.carControlsPanel;
    auto& plate = ui::panel(e, controls, "HealthPlate", {{0.5f, 0}, {-205, 95}, {150, 36}});
    ui::text(e, plate, "HealthLabel", "HEALTH", ui::fill(), 22);
    auto& look =
        ui::image(e, controls, "Health", "", {{0.5f, 0}, {20, 95}, {280, 24}}, {0.2f, 0.85f, 0.3f, 1});
    look.fill = eng::Image::Fill::Horizontal;
    // The slider holds the value; the picture shows it, so the bar needs no handle a player could drag.
    auto& bar = look.gameObject().addComponent<eng::Slider>();
    bar.minValue = 0;
    bar.maxValue = player_Car::kFullHealth;
    bar.interactable = false;
    bar.setEnabled(false);
    eng::Ref<eng::Image> shown = look;
    bar.onValueChanged = [shown, max = bar.maxValue](float v) {
        float t = std::clamp(v / max, 0.0f, 1.0f);
        shown->setFillAmount(t);
        shown->color = {0.2f + 0.75f * (1 - t), 0.25f + 0.6f * t, 0.2f, 1};
    };
    bar.setValue(player_Car::kFullHealth);
    return bar;
}

}  // namespace

void buildFailure(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas, float lowest) {
    // The catch-all: far below every level's own volume, wide enough for any fall, with a floor.
    constexpr float kBelow = 50, kHeight = 400, kWide = 20000;
    auto& controller = e.create("FailureController");
    controller.transform().setPosition({0, lowest - kBelow - kHeight / 2, 0});
    auto& f = controller.addComponent<ZireFailScript>();
    auto& catchAll = controller.addComponent<eng::BoxCollider>();
    catchAll.size = {kWide, kHeight, kWide};
    catchAll.isTrigger = true;
    auto& floor = e.create("Floor", &controller);
    floor.transform().setLocalPosition({0, -kHeight / 2 - 0.5f, 0});
    floor.addComponent<eng::BoxCollider>().size = {kWide, 3, kWide};

    // The reset point rides 20 m above the revive point, where the revive puts the car.
    auto& reset = e.create("ResetPoint");
    auto& lifted = reset.addComponent<LiftedPoint>();
    lifted.target = u.position;
    lifted.lift = ZireFailScript::kReviveLift;
    u.dummy = reset;

    // The notice stays up above the failure panel that follows it.
    auto& notice = ui::text(e, canvas, "SpikeNotice", "SPIKED!", {{0.5f, 0}, {0, 100}, {700, 120}}, 96,
                            ui::colors::danger);
    notice.outline = ui::colors::outline;
    notice.gameObject().setActive(false);
    revivePanel(e, u, f, canvas);
    auto& failed = failPanel(e, u, canvas);
    f.FailPanel = failed;
    f.carControlsPanel = u.carControlsPanel;

    auto& bar = healthBar(e, u);
    for (auto* list : {&u.CarModle, &u.CarModle2})
        for (auto& v : *list) {
            f.bike.push_back(v);
            auto& car = v->addComponent<player_Car>();
            car.carhealth = bar;
            auto& spikes = v->addComponent<Pplayer>();
            spikes.FailPanel = failed;
            spikes.FailText = notice.gameObject();
            spikes.carControlsPanel = u.carControlsPanel;
            spikes.blastobj = blast(e, *v);
        }
}

}  // namespace play

}  // namespace content
