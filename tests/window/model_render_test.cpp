// Models and pictures on screen: a glTF quad's picture lands where its coordinates say, a unit box
// under a picture repeats it by the metre, and a model that cannot be read is drawn as its unit mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../engine/glb_fixture.h"
#include "engine/graphics/model.h"
#include "picture.h"
#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::vector<std::uint8_t>& b) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct ModelWorld : ::testing::Test {
    fs::path assets = fs::temp_directory_path() / ("sky_model_render_" + std::to_string(::getpid()));
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::unique_ptr<eng::platform::FrontEnd> front;

    void SetUp() override {
        writeFile(assets / "models/quad.glb", skytest::GlbQuad{}.bytes());
        writeFile(assets / "textures/check.png", skytest::GlbQuad::png2x2());
        eng::AssetCache::shared().setFolder(assets);
        e.setSettings(settings.get());
        std::string error;
        front = eng::platform::FrontEnd::open(e, skytest::windowConfig(0), &error);
        if (!front) GTEST_SKIP() << "no window: " << error;
        // Straight at the quad from 3 m in front of it: it fills the middle 58 % of the height.
        e.registerScene("T", [](eng::Engine& en) {
            auto& cam = en.create("Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 0, -3});
            cam.addComponent<eng::Camera>();
            en.create("Sun").addComponent<eng::Light>().sunDiscSize = 0;
        });
        e.loadSceneNow("T");
    }
    void TearDown() override {
        front.reset();
        fs::remove_all(assets);
    }
    // Its face towards the camera at z = 0.
    eng::MeshRenderer& shown(eng::MeshKind kind, float size, float depth) {
        auto& m = skytest::mesh(e, "Shown", kind, {0, 0, depth}, {size, size, size}, {1, 1, 1, 1});
        m.emissive = 1;  // its own colours, unlit
        return m;
    }
    skytest::Picture draw() {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(front->frame(1.0 / 60, false));
        return skytest::snapshot(*front);
    }
};

// The picture's red, green / blue, white at the points of a 2 x 2 m square centred on the screen
// (`repeats` times across), seen from 3 m: x and y from -1 to 1 m.
void expectChecks(const skytest::Picture& p, float repeats) {
    const float halfHeight = 3 * std::tan(glm::radians(30.0f)),
                aspect = static_cast<float>(p.w) / static_cast<float>(p.h);
    const eng::Vec3 colours[2][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 1}}};
    const float cell = 2 / (2 * repeats);
    for (float y = -1 + cell / 2; y < 1; y += cell)
        for (float x = -1 + cell / 2; x < 1; x += cell) {
            int row = static_cast<int>(std::floor((1 - y) / cell)) % 2,
                col = static_cast<int>(std::floor((x + 1) / cell)) % 2;
            eng::Vec3 seen = p.at(0.5f + x / (2 * halfHeight * aspect), 0.5f - y / (2 * halfHeight));
            SCOPED_TRACE(testing::Message()
                         << "at " << x << ", " << y << " m: " << seen.x << " " << seen.y << " " << seen.z);
            EXPECT_LT(glm::distance(seen, colours[row][col]), 0.15f);
        }
}

TEST_F(ModelWorld, AModelsPictureLandsWhereItsCoordinatesSay) {
    auto& m = shown(eng::MeshKind::Sphere, 1, 0);
    m.model = "quad";
    expectChecks(draw(), 1);
    EXPECT_EQ(front->renderer().lastFrame().opaque.size(), 7u) << "one more batch: the quad";
}

TEST_F(ModelWorld, APictureOnABoxRepeatsByTheMetre) {
    auto& m = shown(eng::MeshKind::Box, 2, 1);
    m.texture = "check";
    expectChecks(draw(), 1);  // one repeat per face
    m.textureScale = 1;       // a 2 m face: twice across
    expectChecks(draw(), 2);
}

TEST_F(ModelWorld, WhatCannotBeReadIsDrawnAsItsUnitMeshAndNamedOnce) {
    auto bad = skytest::GlbQuad{};
    bad.indices[1] = 40;
    writeFile(assets / "models/broken.glb", bad.bytes());
    auto& m = shown(eng::MeshKind::Box, 2, 1);
    m.color = {1, 0.9f, 0, 1};
    for (const char* model : {"broken", "absent"}) {
        SCOPED_TRACE(model);
        m.model = model;
        auto mark = e.log().mark();
        auto p = draw();
        eng::Vec3 mid = p.at(0.5f, 0.5f);
        EXPECT_GT(mid.x, 0.8f);
        EXPECT_GT(mid.y, 0.7f);
        EXPECT_LT(mid.z, 0.2f);
        auto said = e.log().since(mark);
        ASSERT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& l) {
                                    return l.find(std::string("models/") + model + ".glb") !=
                                           std::string::npos;
                                }),
                  1);
    }
}

}  // namespace
