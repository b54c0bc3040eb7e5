// Reading models from glTF binaries: what a good file gives, and every kind of broken file refused
// with a reason (never a crash), its name in the log once.
#include "engine/graphics/model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "glb_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds small quads in memory, spoils one field at a time and checks what the model reader makes
// of the bytes. Most tests call readModel directly, which fills a Model or an error text. The
// cache test instead writes the bytes to a per-process temporary folder and asks AssetCache for
// them by bare name, with refusals read back from a Log. That folder lives as long as its
// TempAssets, so the object is declared before the cache that reads from it. The last test runs
// the same reader over the models in the source tree.
struct TempAssets {
    fs::path root = fs::temp_directory_path() / ("sky_models_" + std::to_string(::getpid()));
    TempAssets() {
        fs::create_directories(root / "models");
        fs::create_directories(root / "textures");
    }
    ~TempAssets() { fs::remove_all(root); }
    // The stream is a temporary, so it is flushed and closed when the statement ends; the cache
    // can read the file as soon as this returns.
    void write(const fs::path& rel, const std::vector<std::uint8_t>& b) const {
        std::ofstream(root / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

TEST(Model, AQuadKeepsItsCornersColoursAndPicture) {
    skytest::GlbQuad q;
    // Four floats per corner: red, green, blue, then white at half alpha.
    q.colors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0.5f};
    // Differs from white so that a reader multiplying it into the corner colours would be caught:
    // corner 1 must stay (0, 1, 0, 1), with the tint kept on the part.
    q.baseColor = {0.5f, 1, 1, 1};
    eng::Model m;
    std::string error;
    ASSERT_TRUE(eng::readModel(q.bytes(), "", m, error)) << error;
    ASSERT_EQ(m.parts.size(), 1u);
    const eng::ModelPart& p = m.parts[0];
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    ASSERT_EQ(p.vertices.size(), 4u);
    EXPECT_EQ(p.vertices[2].pos, eng::Vec3(1, 1, 0));
    EXPECT_EQ(p.vertices[2].normal, eng::Vec3(0, 0, -1));
    EXPECT_EQ(p.vertices[3].uv, eng::Vec2(0, 0));
    EXPECT_EQ(p.vertices[1].color, eng::Vec4(0, 1, 0, 1));
    EXPECT_EQ(p.vertices[3].color, eng::Vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(p.baseColor, eng::Vec4(0.5f, 1, 1, 1));
    EXPECT_TRUE(p.closed);
    ASSERT_EQ(p.image, 0);
    ASSERT_EQ(m.images.size(), 1u);
    const eng::Bitmap& img = m.images[0];
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    // Rows from the top: red, green / blue, white.
    EXPECT_EQ(std::vector<std::uint8_t>(img.rgba.begin(), img.rgba.begin() + 8),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(m.boundsMin, eng::Vec3(-1, -1, 0));
    EXPECT_EQ(m.boundsMax, eng::Vec3(1, 1, 0));
    // The farthest corner, (1, 1, 0), lies sqrt(1 + 1) = 1.414 from the middle of the bounds,
    // which here is also the origin.
    EXPECT_NEAR(m.radius, std::sqrt(2.0f), 1e-5f);
}

TEST(Model, WithoutNormalsEachTriangleIsShadedFlat) {
    skytest::GlbQuad q;
    q.normals = false;
    // Three floats per corner, so index 5 = 1 * 3 + 2 is the z of corner 1.
    q.positions[5] = 1;  // corner 1 bent back: the two triangles face apart
    eng::Model m;
    std::string error;
    ASSERT_TRUE(eng::readModel(q.bytes(), "", m, error)) << error;
    const auto& v = m.parts[0].vertices;
    // A vertex holds one normal, so the two corners shared by both triangles must be doubled: 2 *
    // 3 = 6 vertices instead of 4.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].normal, v[1].normal);
    EXPECT_EQ(v[3].normal, v[4].normal);
    EXPECT_NE(v[0].normal, v[3].normal);
    EXPECT_LT(v[3].normal.z, -0.99f);  // the flat triangle still faces -z
}

TEST(Model, BrokenFilesAreRefusedWithAReason) {
    // Each call starts from a fresh good quad, so a case has only the one defect its change makes.
    auto spoilt = [](auto change) {
        skytest::GlbQuad q;
        change(q);
        return q.bytes();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto good = skytest::GlbQuad{}.bytes();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // The counts matter: 14 bytes is the 12-byte glTF header plus a piece of the first chunk's
    // header; index 9 is past the last corner, 3; four corners are not a multiple of three; 100u
    // << 20 declares 100 MiB.
    std::vector<Case> cases{
        {"truncated", {good.begin(), good.end() - 40}, "truncated"},
        {"only a header", {good.begin(), good.begin() + 14}, "not a glTF binary"},
        {"not glTF", std::vector<std::uint8_t>(64, 'x'), "not a glTF binary"},
        {"index out of range", spoilt([](auto& q) { q.indices[4] = 9; }), "index 9 out of range"},
        {"four corners without indices", spoilt([](auto& q) { q.indexed = false; }), "not whole triangles"},
        {"NaN position", spoilt([nan](auto& q) { q.positions[4] = nan; }), "not a number"},
        {"buffer longer than the file holds", spoilt([](auto& q) { q.declaredBuffer = 100u << 20; }),
         "binary"},
        {"picture named outside the textures", spoilt([](auto& q) { q.pictureUri = "../../secret.png"; }),
         "not a plain .png name"},
        {"missing texture", spoilt([](auto& q) { q.pictureUri = "nowhere.png"; }), "nowhere.png missing"},
    };
    // The binary chunk's header claims more than the file has, the container's length still right.
    auto lying = good;
    // The JSON chunk's length is little-endian at byte 12. Only its two low bytes are read, which
    // is enough while the JSON stays under 65536 bytes.
    std::uint32_t json = lying[12] | lying[13] << 8;
    // The binary chunk's header follows 12 bytes of file header, 8 of JSON chunk header and the
    // JSON itself. Setting its two low length bytes to 0xff claims at least 65535 bytes.
    lying[20 + json] = 0xff;
    lying[21 + json] = 0xff;
    cases.push_back({"binary chunk past the end", lying, "truncated binary chunk"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Model m;
        std::string error;
        // The texture folder does not exist, so the missing texture case cannot find a picture by
        // chance.
        EXPECT_FALSE(eng::readModel(c.bytes, "/nonexistent", m, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A refusal must leave no half-read parts behind for a caller to draw.
        EXPECT_TRUE(m.parts.empty());
    }
}

TEST(Model, TheCacheReadsOnceAndNamesWhatItRefuses) {
    TempAssets a;
    skytest::GlbQuad named;
    // A step through ../textures/ is accepted here, while ../../secret.png is refused above.
    named.pictureUri = "../textures/check.png";
    a.write("models/quad.glb", named.bytes());
    a.write("textures/check.png", skytest::GlbQuad::png2x2());
    skytest::GlbQuad noTexture;
    noTexture.pictureUri = "gone.png";
    a.write("models/lost.glb", noTexture.bytes());
    // A hundred megabytes (a sparse file): refused by its size before a byte is read.
    { std::ofstream(a.root / "models/huge.glb"); }
    fs::resize_file(a.root / "models/huge.glb", 100u << 20);

    eng::AssetCache cache(a.root);
    eng::Log log;
    const eng::Model* quad = cache.model("quad", log);
    ASSERT_NE(quad, nullptr);
    // The same pointer, not just an equal model, shows that the second request was answered from
    // the cache.
    EXPECT_EQ(cache.model("quad", log), quad);
    EXPECT_EQ(quad->images.at(0).width, 2);
    ASSERT_NE(cache.texture("check", log), nullptr);
    EXPECT_TRUE(log.lines().empty());

    struct Bad {
        const char* name;
        std::string says;
    };
    // The first three are refused over a file or its picture; the last is refused for its name, so
    // the log quotes that name instead of a path.
    const Bad bad[] = {{"lost", "gone.png missing"},
                       {"huge", (a.root / "models/huge.glb").string() + " refused (larger than 8 MiB"},
                       {"absent", (a.root / "models/absent.glb").string() + " refused (missing"},
                       {"../quad", "\"../quad\" refused (not a plain name"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Taken before both requests, so the single line expected covers the repeat too: a
        // remembered refusal stays silent.
        auto mark = log.mark();
        EXPECT_EQ(cache.model(b.name, log), nullptr);
        EXPECT_EQ(cache.model(b.name, log), nullptr);
        auto said = log.since(mark);
        ASSERT_EQ(said.size(), 1u) << "logged once";
        EXPECT_NE(said[0].find(b.says), std::string::npos) << said[0];
    }
    auto mark = log.mark();
    EXPECT_EQ(cache.texture("asphalt", log), nullptr);
    ASSERT_EQ(log.since(mark).size(), 1u);
    EXPECT_NE(log.since(mark)[0].find("textures/asphalt.png"), std::string::npos);
}

}  // namespace

namespace {

// Every model the game ships reads, with its pictures, inside the limits.
TEST(Model, EveryShippedModelReads) {
    const fs::path assets = fs::path(SKY_SOURCE_DIR) / "assets";
    int read = 0;
    if (!fs::exists(assets / "models")) GTEST_SKIP() << "no models shipped yet";
    for (const auto& f : fs::directory_iterator(assets / "models")) {
        if (f.path().extension() != ".glb") continue;
        SCOPED_TRACE(f.path().filename().string());
        std::ifstream in(f.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        eng::Model m;
        std::string error;
        EXPECT_TRUE(eng::readModel(bytes, assets / "textures", m, error)) << error;
        EXPECT_FALSE(m.parts.empty());
        ++read;
    }
    // A models folder without a .glb file would pass the loop untested; this makes it fail, while
    // a missing folder is skipped above.
    EXPECT_GT(read, 0);
}

}  // namespace
