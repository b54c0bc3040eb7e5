// Pointer presses turned into clicks, holds, drags and typing, without a display.
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/render/ui_painter.h"
#include "scene_fixture.h"

namespace {

using skytest::widget;

struct Pointer : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> s = eng::Settings::open(":memory:", e.log());
    eng::render::UiPainter ui;
    eng::GameObject* canvas = nullptr;
    std::vector<std::string> calls;
    // The screen is twice the reference canvas, so reference px map to screen px * 2.
    static constexpr float W = 2560, H = 1440;

    void SetUp() override {
        e.setSettings(s.get());
        canvas = &e.create("Canvas");
        canvas->addComponent<eng::Canvas>();
    }
    eng::Button& button(const char* name, eng::Vec2 anchor) {
        auto& b = widget(e, *canvas, name, anchor, {200, 80}).addComponent<eng::Button>();
        b.addListener(name, [this, name] { calls.emplace_back(name); });
        return b;
    }
    eng::Vec2 at(eng::Vec2 anchor) const { return {anchor.x * W, anchor.y * H}; }
    void tap(eng::Vec2 p) {
        ui.pointer(e, p, true, W, H);
        ui.pointer(e, p, false, W, H);
    }
};

TEST_F(Pointer, PressAndReleaseOnTheSameButtonClicks) {
    auto& b = button("A", {0.25f, 0.5f});
    std::vector<bool> holds;
    b.onHold = [&](bool on) { holds.push_back(on); };
    tap(at({0.25f, 0.5f}));
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));

    // Pressed on the button, released off it: held and let go, but no click.
    ui.pointer(e, at({0.25f, 0.5f}), true, W, H);
    ui.pointer(e, at({0.9f, 0.9f}), true, W, H);
    ui.pointer(e, at({0.9f, 0.9f}), false, W, H);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(holds.size(), 4u);

    // Pressed, then an overlay (a video) takes the pointer: let go, no click, and the release
    // that follows is not a click either.
    ui.pointer(e, at({0.25f, 0.5f}), true, W, H);
    ui.cancel(e);
    ui.pointer(e, at({0.25f, 0.5f}), false, W, H);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(holds, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Pointer, EveryFingerAndTheMouseHoldTheirOwnButton) {
    auto& a = button("A", {0.25f, 0.5f});
    auto& b = button("B", {0.75f, 0.5f});
    std::vector<std::string> holds;
    a.onHold = [&](bool on) { holds.push_back(on ? "A+" : "A-"); };
    b.onHold = [&](bool on) { holds.push_back(on ? "B+" : "B-"); };
    eng::UiPointers& p = e.pointers();
    p.update(e, 0, at({0.25f, 0.5f}), true, W, H);
    ui.pointer(e, at({0.75f, 0.5f}), true, W, H);   // the mouse on B while finger 0 holds A
    p.update(e, 1, at({0.25f, 0.5f}), true, W, H);  // a second finger on A: already held
    EXPECT_EQ(holds, (std::vector<std::string>{"A+", "B+"}));
    EXPECT_EQ(p.holdPosition(&b), at({0.75f, 0.5f}));
    p.update(e, 0, at({0.25f, 0.5f}), false, W, H);  // A stays held by finger 1; this lift clicks
    EXPECT_TRUE(p.pressed(&a));
    ui.pointer(e, at({0.75f, 0.5f}), false, W, H);
    p.update(e, 1, at({0.9f, 0.9f}), true, W, H);  // slid off before lifting: no click
    p.update(e, 1, at({0.9f, 0.9f}), false, W, H);
    EXPECT_EQ(holds, (std::vector<std::string>{"A+", "B+", "B-", "A-"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    // A finger that something in front took lets go of its button without a click.
    p.update(e, 3, at({0.75f, 0.5f}), true, W, H);
    p.cancelAll(e);
    p.update(e, 3, at({0.75f, 0.5f}), false, W, H);
    EXPECT_EQ(holds.back(), "B-");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Pointer, LockedHiddenAndCoveredButtonsDoNotClick) {
    auto& locked = button("Locked", {0.2f, 0.2f});
    locked.interactable = false;
    button("Hidden", {0.5f, 0.2f}).gameObject().setActive(false);
    button("Covered", {0.8f, 0.2f});
    auto& cover = widget(e, *canvas, "Cover", {0.8f, 0.2f}, {300, 150});
    cover.addComponent<eng::Image>();
    auto& label = widget(e, *canvas, "Label", {0.5f, 0.8f}, {300, 150});
    label.addComponent<eng::Text>().text = "not a panel";
    button("UnderText", {0.5f, 0.8f}).gameObject().transform().setParent(nullptr);  // outside any canvas
    for (eng::Vec2 p : {eng::Vec2{0.2f, 0.2f}, {0.5f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}}) tap(at(p));
    EXPECT_TRUE(calls.empty());
    // Icons and texts on a button pass the press to it.
    auto& withIcon = button("WithIcon", {0.5f, 0.5f});
    widget(e, withIcon.gameObject(), "Icon", {0.5f, 0.5f}, {40, 40}).addComponent<eng::Image>().icon = "star";
    tap(at({0.5f, 0.5f}));
    EXPECT_EQ(calls, std::vector<std::string>{"WithIcon"});
}

TEST_F(Pointer, SliderFollowsTheDragWithinItsRange) {
    auto& sl = widget(e, *canvas, "Volume", {0.5f, 0.5f}, {400, 40}).addComponent<eng::Slider>();
    sl.minValue = 10;
    sl.maxValue = 20;
    // The bar spans x 440..840 reference px, i.e. 880..1680 on this screen.
    ui.pointer(e, {1280, 720}, true, W, H);
    EXPECT_FLOAT_EQ(sl.value(), 15);
    ui.pointer(e, {5000, 720}, true, W, H);
    EXPECT_FLOAT_EQ(sl.value(), 20);
    ui.pointer(e, {0, 720}, false, W, H);
    EXPECT_FLOAT_EQ(sl.value(), 20);  // released: no more dragging
    sl.interactable = false;
    ui.pointer(e, {880, 720}, true, W, H);
    EXPECT_FLOAT_EQ(sl.value(), 20);
}

TEST_F(Pointer, InputFieldTakesTypingUntilReturn) {
    auto& g = widget(e, *canvas, "Name", {0.5f, 0.5f}, {400, 60});
    auto& f = g.addComponent<eng::InputField>();
    auto& shown = widget(e, g, "Text", {0.5f, 0.5f}, {380, 50}).addComponent<eng::Text>();
    f.textComponent = shown;
    int submitted = 0;
    f.onSubmit = [&] {
        EXPECT_FALSE(ui.typing(e)) << "the entry ends before its answer runs";
        ++submitted;
    };
    ui.type(e, "ignored", 0, false);
    EXPECT_FALSE(ui.typing(e));
    tap(at({0.5f, 0.5f}));
    ASSERT_TRUE(ui.typing(e));
    ui.type(e, "Zoë\x01", 0, false);  // control characters are dropped
    ui.type(e, "x", 2, false);        // one backspace takes the x, the next the whole "ë"
    EXPECT_EQ(f.text(), "Zo");
    EXPECT_EQ(shown.text, "Zo");
    ui.type(e, "!", 0, true);  // Return: the text kept, the entry ended, the field's answer run
    EXPECT_EQ(f.text(), "Zo!");
    EXPECT_FALSE(ui.typing(e));
    EXPECT_EQ(submitted, 1);
    ui.submit(e);  // nothing takes typing now
    EXPECT_EQ(submitted, 1);
    // Escape and a press elsewhere end the entry without answering.
    tap(at({0.5f, 0.5f}));
    ui.type(e, "", 0, false, true);
    EXPECT_FALSE(ui.typing(e));
    tap(at({0.5f, 0.5f}));
    tap(at({0.1f, 0.1f}));
    EXPECT_FALSE(ui.typing(e));
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(f.text(), "Zo!");
}

// The browser's text element hands over its whole text (a composed word, a paste): it replaces the
// field's, within the field's limit, and only while the field takes typing.
TEST_F(Pointer, RetypedTextReplacesTheFieldsWithinItsLimit) {
    auto& g = widget(e, *canvas, "Name", {0.5f, 0.5f}, {400, 60});
    auto& f = g.addComponent<eng::InputField>();
    f.characterLimit = 4;
    EXPECT_EQ(ui.retype(e, "lost"), "");  // nothing focused yet
    EXPECT_EQ(f.text(), "");
    e.pointers().focus(f);
    EXPECT_EQ(ui.retype(e, "Zoë"), "Zoë");
    EXPECT_EQ(ui.retype(e, "日本語のなまえ\n"),
              "日本語の");  // four characters; the pasted line break dropped
    EXPECT_EQ(ui.retype(e, ""), "");
    f.interactable = false;
    EXPECT_EQ(ui.retype(e, "late"), "");
    EXPECT_FALSE(ui.typing(e));
}

// With the game's font: a name keeps the letters it draws (Polish, Greek, Vietnamese, Cyrillic)
// and leaves out the rest (Japanese, emoji), which the field's onRefused is told of; typed and
// handed over by the browser alike.
TEST_F(Pointer, CharactersTheFontCannotDrawAreLeftOutAndSaid) {
    ImGui::CreateContext();
    eng::render::UiPainter::loadFonts();
    ImGui::GetIO().Fonts->Build();
    auto& f = widget(e, *canvas, "Name", {0.5f, 0.5f}, {400, 60}).addComponent<eng::InputField>();
    int refused = 0;
    f.onRefused = [&] { ++refused; };
    e.pointers().focus(f);
    struct Row {
        std::string typed, kept;
        bool refused;
    };
    const Row rows[] = {
        {"Łukasz Ωmega Việt Şğ Жора", "Łukasz Ωmega Việt Şğ Жора", false},
        {"Ana 日本🚗", "Ana ", true},
        {"🚗", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        refused = 0;
        EXPECT_EQ(ui.retype(e, r.typed), r.kept);
        EXPECT_EQ(refused, r.refused ? 1 : 0);
        ui.retype(e, "");
        refused = 0;
        ui.type(e, r.typed, 0, false);
        EXPECT_EQ(f.text(), r.kept);
        EXPECT_EQ(refused, r.refused ? 1 : 0);
    }
    ImGui::DestroyContext();
}

}  // namespace
