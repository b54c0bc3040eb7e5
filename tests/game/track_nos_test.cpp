#include <atomic>
#include <cstdlib>
#include <new>

#include "game/track/nos.h"
#include "tests/game/track_fixture.h"

// Heap blocks taken while `counting` is set, for the boost's per-frame line.
namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

// Our own pair on malloc and free; GCC, seeing both inlined, takes them for a mismatched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The no-throw forms too (std::inplace_merge takes its buffer with one): a block from the library's
// own new would otherwise come back to our free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace tracktest;

namespace {

struct Nitro : Track {
    eng::Camera* cam = nullptr;
    Nitro() {
        nos::NOS = false;
        cam = &camera();
    }
    ~Nitro() override { nos::NOS = false; }
    nos& pickup(eng::Vec3 pos, int max = 75, float yaw = 0) {
        auto& g = volume("Nitro", pos, {10, 6, 1});
        g.transform().setEulerAngles({0, yaw, 0});
        g.addComponent<eng::Sprite>().picture = "nitro";
        auto& n = g.addComponent<nos>();
        n.Max = max;
        return n;
    }
};

TEST_F(Nitro, PassingPushesAlongThePickupTwiceForTwoPasses) {
    nos& n = pickup({0, 1, 0}, 75, 90);  // faces +x: the push is sideways to the drive
    for (int pass = 1; pass <= 2; ++pass) {
        drive({0, 1, -6}, {0, 0, 20});
        steps(25);
        EXPECT_NEAR(body->velocity().x, 12.0f, 1e-3f) << pass;  // 30000 x 0.02 s for one step
        EXPECT_NEAR(body->velocity().z, 20.0f, 1e-3f);
        EXPECT_EQ(logged("Nos :Car (GameObject)"), pass);
        EXPECT_EQ(logged("Nos"), pass);
        EXPECT_FALSE(n.gameObject().getComponent<eng::Sprite>()->enabled());
    }
}

TEST_F(Nitro, OthersOnlyLeaveTheLine) {
    nos& n = pickup({0, 1, 0});
    car->setTag("Untagged");
    drive({0, 1, -6}, {0, 0, 20});
    steps(25);
    EXPECT_EQ(logged("Nos :Bikes (GameObject)"), 1);
    EXPECT_EQ(logged("Nos"), 0);
    EXPECT_FALSE(nos::NOS);
    EXPECT_TRUE(n.gameObject().getComponent<eng::Sprite>()->enabled());
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);

    // A collider without a parent has no root to test.
    car->setTag("Player");
    car->transform().setParent(nullptr);
    drive({0, 1, -6}, {0, 0, 20});
    steps(25);
    EXPECT_EQ(logged("Nos :Car (GameObject)"), 0);
    EXPECT_FALSE(nos::NOS);
}

// Each pickup steps the camera with its own factor: three pickups, three steps a frame.
TEST_F(Nitro, EveryPickupStepsTheCamera) {
    for (int i = 0; i < 3; ++i) pickup({0, 1, 100.0f + 10 * float(i)});
    nos::NOS = true;
    e.tick(1.0 / 60);
    float want = 60;
    for (int i = 0; i < 3; ++i) want += (75 - want) * 0.01f;
    EXPECT_NEAR(cam->fieldOfView, want, 1e-4f);
    EXPECT_EQ(logged("NOS :60"), 1);
    EXPECT_TRUE(nos::NOS);
}

TEST_F(Nitro, BoostEndsAtMaxAndSnapsBack) {
    nos& n = pickup({0, 1, 100});
    nos::NOS = true;
    int frames = 0;
    while (nos::NOS && frames < 2000) {
        e.tick(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(nos::NOS);
    EXPECT_EQ(cam->fieldOfView, 60);
    EXPECT_LE(frames, 600);  // within 10 s of scaled time
    // Later boosts start from the grown factor and are shorter; once it passes 1, a boost snaps to
    // Max and back in one frame.
    while (n.factor() < 1) {
        nos::NOS = true;
        for (int i = 0; i < 600 && nos::NOS; ++i) e.tick(1.0 / 60);
        ASSERT_FALSE(nos::NOS);
    }
    nos::NOS = true;
    e.tick(1.0 / 60);
    EXPECT_FALSE(nos::NOS);
    EXPECT_EQ(cam->fieldOfView, 60);
}

TEST_F(Nitro, MaxOfSixtyOrLessEndsInTheFirstStep) {
    pickup({0, 1, 100}, 50);
    nos::NOS = true;
    e.tick(1.0 / 60);
    EXPECT_FALSE(nos::NOS);
    EXPECT_EQ(cam->fieldOfView, 60);
}

// The flag outlives the scene; the next scene's pickups sweep that scene's own camera, and with no
// camera at all they say so once and go on.
TEST_F(Nitro, BoostOutlivesItsSceneButNotItsCamera) {
    pickup({0, 1, 100});
    nos::NOS = true;
    e.tick(1.0 / 60);
    eng::Camera* next = nullptr;
    e.registerScene("Next", [&](eng::Engine& en) {
        auto& c = en.create("Cam");
        next = &c.addComponent<eng::Camera>();
        en.create("Nitro").addComponent<nos>();
    });
    e.registerScene("Dark", [&](eng::Engine& en) { en.create("Nitro").addComponent<nos>(); });
    e.loadSceneNow("Next");
    EXPECT_TRUE(nos::NOS);
    e.tick(1.0 / 60);
    EXPECT_GT(next->fieldOfView, 60);
    e.loadSceneNow("Dark");
    e.advance(0.5);
    EXPECT_TRUE(nos::NOS);
    int warned = 0;
    for (const auto& l : e.log().lines()) warned += l.find("Camera.main") != std::string::npos;
    EXPECT_EQ(warned, 1);
}

// The camera is found once a boost; when the scene switches to another camera mid-boost, the sweep
// follows the camera now shown.
TEST_F(Nitro, BoostSweepsTheCameraTheSceneShows) {
    pickup({0, 1, 100});
    nos::NOS = true;
    e.tick(1.0 / 60);
    const float first = cam->fieldOfView;
    EXPECT_GT(first, 60);
    auto& other = e.create("Hood cam");
    other.setTag("MainCamera");
    auto& hood = other.addComponent<eng::Camera>();
    cam->gameObject().setActive(false);
    e.tick(1.0 / 60);
    EXPECT_GT(hood.fieldOfView, 60);
    EXPECT_EQ(cam->fieldOfView, first);
}

// A boost frame logs "NOS :" and the view, byte for byte, and takes no heap block for it.
TEST_F(Nitro, BoostFramesLogWithoutTakingHeapBlocks) {
    pickup({0, 1, 100}, 80);
    for (int i = 0; i < 1000; ++i) e.log().info("filler");  // room in the log's list for what follows
    // One physics step a frame, so that the frames compared do the same work apart from the boost.
    nos::NOS = true;
    e.tick(0.02);
    const float before = cam->fieldOfView;
    const std::size_t mark = e.log().mark();
    allocations = 0;
    counting = true;
    e.tick(0.02);
    counting = false;
    std::vector<std::string> lines = e.log().since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "NOS :" + eng::textOf(before));
    const int boosting = allocations;
    nos::NOS = false;
    e.tick(0.02);
    allocations = 0;
    counting = true;
    e.tick(0.02);
    counting = false;
    EXPECT_EQ(boosting, allocations.load()) << "a boost frame takes more heap blocks than an idle one";
}

}  // namespace
