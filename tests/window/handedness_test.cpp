// The picture must not be a mirror of the world: what lies at the camera's right is drawn on the
// screen's right, and a shadow falls away from the sun as seen on screen too. A mirrored view once
// shipped and only a player saw it.
#include <gtest/gtest.h>

#include "picture.h"
#include "scene_fixture.h"

namespace {

struct Spot {
    int count = 0;
    float x = 0, y = 0;  ///< mean, 0..1 of the picture's width and height from the top left
};

// Where the picture holds pure red (a glowing marker).
Spot findRed(const skytest::Picture& p) {
    Spot s;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* c = &p.px[(static_cast<std::size_t>(y) * p.w + x) * 3];
            if (c[0] > 200 && c[1] < 60 && c[2] < 60) {
                ++s.count;
                s.x += static_cast<float>(x) / static_cast<float>(p.w);
                s.y += static_cast<float>(y) / static_cast<float>(p.h);
            }
        }
    if (s.count) s.x /= static_cast<float>(s.count), s.y /= static_cast<float>(s.count);
    return s;
}

struct World {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::unique_ptr<eng::platform::FrontEnd> front;
    eng::GameObject* cam = nullptr;
    eng::GameObject* sun = nullptr;

    bool open(std::string* error) {
        e.setSettings(settings.get());
        front = eng::platform::FrontEnd::open(e, skytest::windowConfig(0), error);
        if (!front) return false;
        e.registerScene("T", [this](eng::Engine& en) {
            cam = &en.create("Camera");
            cam->setTag("MainCamera");
            cam->addComponent<eng::Camera>();
            sun = &en.create("Sun");
            sun->addComponent<eng::Light>();
            skytest::mesh(en, "Ground", eng::MeshKind::Plane, {0, 0, 0}, {400, 1, 400},
                          {0.7f, 0.7f, 0.7f, 1});
        });
        e.loadSceneNow("T");
        return true;
    }
    skytest::Picture draw() {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(front->frame(1.0 / 60, false));
        return skytest::snapshot(*front);
    }
};

TEST(Handedness, WhatIsAtTheCameraRightIsDrawnOnTheScreenRight) {
    World w;
    std::string error;
    if (!w.open(&error)) GTEST_SKIP() << "no window: " << error;
    auto& marker = skytest::mesh(w.e, "Marker", eng::MeshKind::Box, {}, {1.5f, 1.5f, 1.5f}, {1, 0, 0, 1});
    marker.emissive = 1;
    // Cameras turned every way about the vertical, and one looking down the slope of a hill.
    const eng::Vec3 poses[] = {{0, 0, 0}, {0, 90, 0}, {0, 200, 0}, {0, 315, 0}, {20, 45, 0}};
    for (eng::Vec3 euler : poses) {
        SCOPED_TRACE(testing::Message() << "camera " << euler.x << " " << euler.y);
        auto& ct = w.cam->transform();
        ct.setPosition({3, 4, -7});
        ct.setEulerAngles(euler);
        for (float side : {1.0f, -1.0f}) {
            marker.transform().setPosition(ct.position() + ct.forward() * 12.0f + ct.right() * (3 * side) +
                                           ct.up() * 1.5f);
            Spot red = findRed(w.draw());
            ASSERT_GT(red.count, 50) << "the marker is not in view";
            if (side > 0)
                EXPECT_GT(red.x, 0.6f) << "the camera's right was drawn on the left";
            else
                EXPECT_LT(red.x, 0.4f) << "the camera's left was drawn on the right";
            EXPECT_LT(red.y, 0.5f) << "the camera's up was drawn at the bottom";
        }
    }
}

// With the sun at the camera's right, a post's shadow lies on the ground to its left on screen.
TEST(Handedness, ShadowsFallAwayFromTheSunOnScreen) {
    World w;
    std::string error;
    if (!w.open(&error)) GTEST_SKIP() << "no window: " << error;
    w.cam->transform().setPosition({0, 6, -10});
    w.cam->transform().lookAt({0, 0, 6});
    skytest::mesh(w.e, "Post", eng::MeshKind::Box, {0, 2, 6}, {1, 4, 1}, {1, 0, 0, 1}).emissive = 1;
    for (float sunSide : {1.0f, -1.0f}) {
        SCOPED_TRACE(sunSide > 0 ? "sun at the right" : "sun at the left");
        w.sun->transform().setRotation(eng::lookRotation({-sunSide, -1, 0.2f}));
        skytest::Picture p = w.draw();
        Spot post = findRed(p);
        ASSERT_GT(post.count, 50);
        // Shadowed ground is darker than the lit ground at the row's ends: count it either side.
        int left = 0, right = 0;
        auto luma = [&](int x, int y) {
            const unsigned char* c = &p.px[(static_cast<std::size_t>(y) * p.w + x) * 3];
            return c[0] * 0.3f + c[1] * 0.59f + c[2] * 0.11f;
        };
        for (int y = static_cast<int>(post.y * static_cast<float>(p.h)); y < p.h; ++y) {
            float lit = 0.5f * (luma(p.w / 20, y) + luma(p.w - p.w / 20, y));
            for (int x = 0; x < p.w; ++x) {
                const unsigned char* c = &p.px[(static_cast<std::size_t>(y) * p.w + x) * 3];
                if (c[0] > 200 && c[1] < 60) continue;  // the post
                if (luma(x, y) < 0.8f * lit)
                    (static_cast<float>(x) < post.x * static_cast<float>(p.w) ? left : right)++;
            }
        }
        if (sunSide > 0) {
            EXPECT_GT(left, 200);
            EXPECT_GT(left, right * 4) << "the shadow fell toward the sun";
        } else {
            EXPECT_GT(right, 200);
            EXPECT_GT(right, left * 4) << "the shadow fell toward the sun";
        }
    }
}

}  // namespace
