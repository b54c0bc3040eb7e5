#pragma once
// A small scene for the windowed tests: a ground, a few lit boxes, a camera, a sun and a panel of
// buttons.
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"

namespace skytest {

// Returns the object rather than its rectangle, so the caller can chain the component that makes
// it an image, button or slider. The anchor is a fraction and the size is in reference pixels.
inline eng::GameObject& widget(eng::Engine& e, eng::GameObject& parent, const char* name, eng::Vec2 anchor,
                               eng::Vec2 size) {
    auto& g = e.create(name, &parent);
    auto& r = g.addComponent<eng::UiRect>();
    r.anchor = anchor;
    r.size = size;
    return g;
}

// With no parent, the local scale is also the world scale.
inline eng::MeshRenderer& mesh(eng::Engine& e, const char* name, eng::MeshKind kind, eng::Vec3 at,
                               eng::Vec3 scale, eng::Color color) {
    auto& g = e.create(name);
    g.transform().setPosition(at);
    g.transform().setLocalScale(scale);
    auto& m = g.addComponent<eng::MeshRenderer>();
    m.mesh = kind;
    m.color = color;
    return m;
}

/// Camera at (0, 4, -12) looking at the origin; an orange button at the bottom centre.
inline void buildTestScene(eng::Engine& e) {
    auto& cam = e.create("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 4, -12});
    cam.transform().lookAt({0, 1, 0});
    cam.addComponent<eng::Camera>();
    auto& sun = e.create("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    // A clear sky: the tests read the sky's gradient, and compare frames drawn at other moments
    // (drifting clouds would differ).
    sun.addComponent<eng::Light>().cloudCover = 0;

    mesh(e, "Ground", eng::MeshKind::Plane, {0, 0, 0}, {60, 1, 60}, {0.35f, 0.6f, 0.3f, 1});
    mesh(e, "Ramp", eng::MeshKind::Ramp, {-4, 1, 2}, {3, 2, 5}, {0.9f, 0.5f, 0.1f, 1});
    mesh(e, "Ball", eng::MeshKind::Sphere, {4, 1, 1}, {2, 2, 2}, {0.2f, 0.4f, 0.9f, 1});
    mesh(e, "Ring", eng::MeshKind::Torus, {0, 3, 6}, {4, 4, 4}, {0.9f, 0.9f, 0.2f, 1});
    mesh(e, "Post", eng::MeshKind::Cylinder, {-7, 2, 6}, {1, 4, 1}, {0.6f, 0.6f, 0.6f, 1});
    for (int i = 0; i < 5; ++i)
        mesh(e, "Box", eng::MeshKind::Box, {-6.0f + 3.0f * i, 0.5f, 9}, {1.5f, 1, 1.5f},
             {0.8f, 0.2f, 0.2f + 0.15f * i, 1});
    auto& nitro = e.create("Nitro");
    nitro.transform().setPosition({2, 2, -3});
    nitro.addComponent<eng::Sprite>().color = {0.2f, 0.8f, 1, 1};

    auto& canvas = e.create("Canvas");
    canvas.addComponent<eng::Canvas>();
    auto& panel = widget(e, canvas, "Panel", {0.5f, 0.9f}, {600, 120});
    panel.addComponent<eng::Image>().color = {0.05f, 0.08f, 0.16f, 0.86f};
    auto& play = widget(e, panel, "Play", {0.5f, 0.5f}, {260, 90}).addComponent<eng::Button>();
    play.label = "PLAY";
    play.style = eng::WidgetStyle::Primary;
    auto& locked = widget(e, panel, "Locked", {0.15f, 0.5f}, {120, 90}).addComponent<eng::Button>();
    locked.interactable = false;
    widget(e, panel, "Coin", {0.85f, 0.5f}, {80, 80}).addComponent<eng::Image>().icon = "coin";
}

}  // namespace skytest
