// What the renderer reads from a scene, checked without a display.
#include "engine/render/frame_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../engine/glb_fixture.h"
#include "scene_fixture.h"

namespace {

// Builds scenes in an engine without a window; each test calls gather() and reads what it wrote to
// f. The settings are opened with the engine's log, so e is declared before s and outlives it.
struct FrameDataTest : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> s = eng::Settings::open(":memory:", e.log());
    eng::render::FrameData f;
    void SetUp() override { e.setSettings(s.get()); }
    eng::Camera& camera(const char* name, const char* tag, float fov) {
        auto& g = e.create(name);
        g.setTag(tag);
        auto& c = g.addComponent<eng::Camera>();
        c.fieldOfView = fov;
        return c;
    }
};

TEST_F(FrameDataTest, MainCameraIsTheTaggedOneElseAnyActiveCamera) {
    // Made first and also active, so finding Main shows that the tag decides, not the order of
    // creation.
    auto& other = camera("Other", "Untagged", 40);
    auto& main = camera("Main", "MainCamera", 75);
    EXPECT_EQ(eng::render::mainCamera(e), &main);
    eng::render::gather(e, 16.0f / 9, f);
    EXPECT_EQ(f.fieldOfView, 75);
    main.setEnabled(false);  // a tagged object whose camera is off does not count
    EXPECT_EQ(eng::render::mainCamera(e), &other);
    other.gameObject().setActive(false);
    EXPECT_EQ(eng::render::mainCamera(e), nullptr);
    // f was filled from a camera above, so gather() must reset hasCamera when f is used again.
    eng::render::gather(e, 1, f);
    EXPECT_FALSE(f.hasCamera);
}

TEST_F(FrameDataTest, MeshesAreGroupedAndSwitchedOffOnesLeftOut) {
    using eng::MeshKind;
    auto& caster = skytest::mesh(e, "A", MeshKind::Box, {1, 2, 3}, {2, 2, 2}, {1, 0, 0, 1});
    auto& quiet = skytest::mesh(e, "B", MeshKind::Box, {0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1});
    // B is created between the casters A and C, so finding it last shows that gather() moves it.
    quiet.castShadows = false;
    skytest::mesh(e, "C", MeshKind::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1});
    skytest::mesh(e, "Glass", MeshKind::Box, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 0.3f});
    skytest::mesh(e, "Off", MeshKind::Sphere, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}).setEnabled(false);
    skytest::mesh(e, "Hidden", MeshKind::Torus, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1})
        .gameObject()
        .setActive(false);
    eng::render::gather(e, 1, f);

    const auto& boxes = f.opaque[static_cast<int>(MeshKind::Box)];
    ASSERT_EQ(boxes.instances.size(), 3u);
    // Casters come first, so this count marks off the part of the instances that throws shadows:
    // the first 2 of 3.
    EXPECT_EQ(boxes.casters, 2u);
    EXPECT_EQ(boxes.instances.back().color, eng::Vec4(0, 1, 0, 1));  // the non-caster comes last
    EXPECT_EQ(boxes.instances[0].world, caster.transform().localToWorld());
    EXPECT_EQ(f.transparent[static_cast<int>(MeshKind::Box)].instances.size(), 1u);
    EXPECT_TRUE(f.opaque[static_cast<int>(MeshKind::Sphere)].instances.empty());
    EXPECT_TRUE(f.opaque[static_cast<int>(MeshKind::Torus)].instances.empty());
    // 3 opaque boxes and 1 glass box; the disabled sphere and the inactive torus add nothing.
    EXPECT_EQ(f.meshCount(), 4u);
}

// A blast stays where it began while its object is thrown on; smoke rises and grows.
TEST_F(FrameDataTest, ABurstCanStayWhereItBeganAndRise) {
    auto& car = e.create("Car");
    auto& smoke = e.create("Smoke", &car);
    smoke.setActive(false);
    auto& p = smoke.addComponent<eng::ParticleBurst>();
    p.count = 1;
    p.duration = 2;
    p.gravity = -2;
    p.startSize = 0.5f;
    p.endSize = 2.5f;
    p.stayWhereStarted = true;
    car.transform().setPosition({3, 0, 4});
    smoke.setActive(true);
    e.tick(0.1);
    car.transform().setPosition({3, 0, -40});
    e.advance(0.9);
    eng::render::gather(e, 1, f);
    ASSERT_EQ(f.billboards.size(), 1u);
    const eng::Vec4 at = f.billboards[0].centreSize;
    const eng::Vec3 off = eng::render::particleOffset(p, 0, 1.0f);
    EXPECT_NEAR(at.z, 4 + off.z, 0.3f);  // not dragged 44 m along with the car
    EXPECT_GT(off.y, 0);                 // rising, not falling
    EXPECT_GT(at.w, 1.2f);               // grown halfway to its end size
}

TEST_F(FrameDataTest, SunSpritesAndABurstOnlyWhileItLasts) {
    auto& sun = e.create("Sun");
    sun.transform().setEulerAngles({90, 0, 0});  // shining straight down
    sun.addComponent<eng::Light>();
    e.create("Pickup").addComponent<eng::Sprite>();
    auto& burst = e.create("Burst").addComponent<eng::ParticleBurst>();
    burst.count = 10;
    burst.duration = 1;
    e.tick(0.1);
    eng::render::gather(e, 1, f);
    // toLight points against the sun's rays: they go down, so y is near 1.
    EXPECT_NEAR(f.toLight.y, 1, 1e-4);
    // 10 particles and 1 sprite.
    EXPECT_EQ(f.billboards.size(), 11u);
    // The same particle is in the same place each time it is asked for.
    EXPECT_EQ(eng::render::particleOffset(burst, 3, 0.5f), eng::render::particleOffset(burst, 3, 0.5f));
    // 0.1 s + 1.0 s is past the burst's duration of 1 s, so only the sprite remains.
    e.advance(1.0);
    eng::render::gather(e, 1, f);
    EXPECT_EQ(f.billboards.size(), 1u);
}

// An emitter's particles live in one fixed pool: a rate gives so many a second while the emitter is
// active, a burst gives them at once, and what is asked for past the pool's size is never born.
TEST_F(FrameDataTest, EmittersFillAFixedPoolAndTheirParticlesDie) {
    using eng::render::ParticlePool;
    auto& g = e.create("Exhaust");
    auto& em = g.addComponent<eng::ParticleEmitter>();
    em.rate = 100;
    em.lifetime = 0.5f;
    em.speed = 4;
    em.spread = 0;
    eng::render::gather(e, 1, f);  // the pool's clock starts here
    for (int i = 0; i < 10; ++i) e.advance(0.02, 0.02), eng::render::gather(e, 1, f);
    EXPECT_NEAR(f.particles.live(), 20, 1);
    EXPECT_EQ(f.billboards.size(), static_cast<std::size_t>(f.particles.live()));
    // Blown along the object's forward axis (+z here), from where it stands.
    for (const auto& b : f.billboards) EXPECT_GE(b.centreSize.z, 0);
    EXPECT_GT(f.billboards[0].centreSize.z, 0.3f);

    g.setActive(false);  // an inactive emitter gives nothing; its particles go out in their time
    for (int i = 0; i < 30; ++i) e.advance(0.02, 0.02), eng::render::gather(e, 1, f);
    EXPECT_EQ(f.particles.live(), 0);
    EXPECT_TRUE(f.billboards.empty());

    em.rate = 0;
    em.lifetime = 10;
    g.setActive(true);
    em.burst(100000);  // asked for far past the pool (the ask itself is held to a bound)
    EXPECT_EQ(em.pending, eng::ParticleEmitter::kMaxPending);
    for (int i = 0; i < 4; ++i)
        em.burst(eng::ParticleEmitter::kMaxPending), e.advance(0.02, 0.02), eng::render::gather(e, 1, f);
    EXPECT_EQ(f.particles.live(), ParticlePool::kCapacity);
    // A burst beside a full pool draws only what the pool leaves room for.
    auto& blast = e.create("Blast").addComponent<eng::ParticleBurst>();
    blast.count = 100;
    e.advance(0.02, 0.02);
    eng::render::gather(e, 1, f);
    EXPECT_EQ(f.billboards.size(), static_cast<std::size_t>(ParticlePool::kCapacity));
    EXPECT_EQ(f.billboards[0].shape, 1);  // bursts first, soft puffs
}

// A paused game holds its particles where they are.
TEST_F(FrameDataTest, PausedParticlesHoldStill) {
    auto& em = e.create("Dust").addComponent<eng::ParticleEmitter>();
    em.look = eng::ParticleLook::Glow;
    em.lifetime = 5;
    em.burst(3);
    eng::render::gather(e, 1, f);
    e.advance(0.1);
    eng::render::gather(e, 1, f);
    ASSERT_EQ(f.particles.live(), 3);
    const eng::Vec4 at = f.billboards[0].centreSize;
    EXPECT_EQ(f.billboards[0].shape, 2);
    e.setTimeScale(0);
    for (int i = 0; i < 5; ++i) e.advance(0.1), eng::render::gather(e, 1, f);
    EXPECT_EQ(f.billboards[0].centreSize, at);
}

// A model's parts go to batches of their own, tinted by the renderer's colour times the material's;
// one that cannot be read goes to its unit mesh's batch, a picture on a unit mesh to its own.
TEST_F(FrameDataTest, ModelsAndPicturesGetBatchesOfTheirOwn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sky_frame_models_" + std::to_string(::getpid()));
    fs::create_directories(dir / "models");
    fs::create_directories(dir / "textures");
    skytest::GlbQuad q;
    q.baseColor = {0.5f, 0.5f, 1, 1};
    auto bytes = q.bytes();
    std::ofstream(dir / "models/quad.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto png = skytest::GlbQuad::png2x2();
    std::ofstream(dir / "textures/check.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    eng::AssetCache assets(dir);

    using eng::MeshKind;
    auto& a = skytest::mesh(e, "A", MeshKind::Sphere, {}, {1, 1, 1}, {1, 0.5f, 1, 1});
    a.model = "quad";
    auto& b = skytest::mesh(e, "B", MeshKind::Sphere, {}, {1, 1, 1}, {1, 1, 1, 1});
    b.model = "quad";
    b.castShadows = false;
    skytest::mesh(e, "Lost", MeshKind::Box, {}, {1, 1, 1}, {1, 1, 1, 1}).model = "nowhere";
    auto& road = skytest::mesh(e, "Road", MeshKind::Box, {}, {4, 1, 40}, {1, 1, 1, 1});
    road.texture = "check";
    road.textureScale = 2;
    for (int frame = 0; frame < 2; ++frame) {  // the second frame finds what the first made
        eng::render::gather(e, 1, f, assets);
        ASSERT_EQ(f.shapes.size(), 8u);  // six unit meshes, the quad's one part, the box under the picture
        EXPECT_EQ(f.shapes[6].model, assets.model("quad", e.log()));
        EXPECT_EQ(f.shapes[7].picture, assets.texture("check", e.log()));
        const auto& quad = f.opaque[6];
        ASSERT_EQ(quad.instances.size(), 2u);
        EXPECT_EQ(quad.casters, 1u);
        EXPECT_EQ(quad.instances[0].color, eng::Vec4(0.5f, 0.25f, 1, 1));
        EXPECT_EQ(f.opaque[static_cast<int>(MeshKind::Sphere)].instances.size(), 0u);
        EXPECT_EQ(f.opaque[static_cast<int>(MeshKind::Box)].instances.size(), 1u) << "the unread model";
        ASSERT_EQ(f.opaque[7].instances.size(), 1u);
        EXPECT_EQ(f.opaque[7].instances[0].textureScale, 2);
    }
    fs::remove_all(dir);
}

// A flowing emitter on the move leaves a trail along the way it came, not puffs a frame apart.
TEST_F(FrameDataTest, AMovingFlowLeavesATrail) {
    auto& g = e.create("Jet");
    auto& em = g.addComponent<eng::ParticleEmitter>();
    em.rate = 600;
    em.lifetime = 1;
    em.speed = 0;
    eng::render::gather(e, 1, f);
    g.transform().setPosition({0, 0, 10});
    e.advance(0.05, 0.05);
    eng::render::gather(e, 1, f);
    ASSERT_GE(f.billboards.size(), 25u);
    float lo = 99, hi = -99;
    for (const auto& b : f.billboards) lo = std::min(lo, b.centreSize.z), hi = std::max(hi, b.centreSize.z);
    EXPECT_LT(lo, 2.0f);
    EXPECT_GT(hi, 8.0f);
}

}  // namespace
