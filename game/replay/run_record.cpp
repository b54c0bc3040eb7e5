/*
 * Packs a recorded run into a compact byte string and unpacks it again, refusing malformed input
 * with a reason, and also turns stored integer poses back into places in the world. encode sends
 * each part of the record through a Writer; decode reads the same parts in the same order through
 * a Reader, whose first error sticks until decode returns it in place of a record. Frames and
 * steps are stored as runs of equal values, and poses as small differences from a prediction. The
 * write and read functions for frames, steps and poses are pairs that must carry the same running
 * state, or every value after the first mismatch comes out wrong.
 */
#include "game/replay/run_record.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "game/replay/build_stamp.h"

namespace replay {

namespace {

constexpr char kMagic[4] = {'S', 'K', 'Y', 'R'};
// decode accepts exactly this number, so a change to the order, width or meaning of anything
// encode writes needs a new one.
constexpr std::uint64_t kVersion = 1;
constexpr std::size_t kLongestText = 512;  // a build stamp or a button's path
constexpr int kMaxMode = 2, kMaxLevel = 99, kMaxCar = 63;

// Interleaves the signs so that small negative numbers stay small as varints: 0, -1, 1, -2 become
// 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// a + d, held at the ends of the range instead of overflowing (the callers refuse such values).
std::int64_t plus(std::int64_t a, std::int64_t d) {
    std::int64_t out;
    // A sum overflows only when both terms have the same sign, so the sign of d tells which end
    // was passed.
    if (__builtin_add_overflow(a, d, &out)) return d < 0 ? INT64_MIN : INT64_MAX;
    return out;
}

std::int64_t unzigzag(std::uint64_t v) {
    // The low bit is the sign: negating it gives a mask of all zeros or all ones, which leaves the
    // halved value or flips it.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// A frame's step in whole microseconds when it is one exactly (the window's clock), else none.
std::optional<std::int64_t> micros(double dt) {
    // Written as a negated test so that NaN is refused along with negative and huge steps, before
    // llround sees them.
    if (!(dt >= 0 && dt < 1e6)) return std::nullopt;
    auto us = static_cast<std::int64_t>(std::llround(dt * 1e6));
    // Only an exact round trip counts, since playback needs the same double back. 0.02 gives 20000
    // and returns as 0.02; 1/60 gives 16667, which returns as 0.016667, so it is stored raw.
    if (static_cast<double>(us) / 1e6 != dt) return std::nullopt;
    return us;
}

class Writer {
public:
    void byte(std::uint8_t b) { out.push_back(b); }
    // Seven bits to a byte, lowest first, with the top bit set on each byte but the last: 300
    // becomes 0xAC 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    void signedInt(std::int64_t v) { varint(zigzag(v)); }
    template <class T>
    void raw(T v) {
        std::uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        out.insert(out.end(), b, b + sizeof v);
    }
    void text(std::string_view s) {
        varint(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> out;
};

// Every read checks what is left; the first failure sticks and says why.
class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : p_(d), end_(d + n) {}
    std::string error;
    bool ok() const { return error.empty(); }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    void fail(std::string why) {
        // Later failures are mostly consequences of the first, so only the first reason is kept.
        if (ok()) error = std::move(why);
    }
    std::uint8_t byte() {
        if (p_ == end_) {
            fail("truncated");
            // Zero has no continuation bit, so a varint cut short ends here instead of looping;
            // callers must look at ok() before they trust a number.
            return 0;
        }
        return *p_++;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63, so a shift never reaches the width of the type.
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number runs on past 64 bits");
        return 0;
    }
    std::int64_t signedInt() { return unzigzag(varint()); }
    /// A count of items of at least `minBytes` bytes each: never more than the bytes left could hold.
    std::size_t count(const char* what, std::size_t minBytes = 1) {
        std::uint64_t n = varint();
        // Dividing what is left, rather than multiplying n, cannot overflow. The bound keeps a
        // short file from making the caller reserve a vast array.
        if (ok() && n > left() / minBytes) fail(std::string("too many ") + what + " for the file's size");
        return ok() ? static_cast<std::size_t>(n) : 0;
    }
    template <class T>
    T raw() {
        T v{};
        if (left() < sizeof v) {
            fail("truncated");
            p_ = end_;
            return v;
        }
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    float finite(const char* what) {
        float v = raw<float>();
        if (ok() && !std::isfinite(v)) fail(std::string("not a number in ") + what);
        return v;
    }
    std::string text(const char* what) {
        std::uint64_t n = varint();
        // Both length checks come before the string is built, so a false length neither allocates
        // nor reads past the end.
        if (ok() && n > kLongestText) fail(std::string(what) + " too long");
        if (ok() && n > left()) fail("truncated");
        if (!ok()) return {};
        std::string s(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(n));
        p_ += n;
        return s;
    }
    int within(const char* what, int lo, int hi) {
        std::uint64_t v = varint();
        // Compared at 64 bits before the narrowing below, so 2^32 + 1 cannot pass as 1. After a
        // failure the returned value means nothing.
        if (ok() && (v < static_cast<std::uint64_t>(lo) || v > static_cast<std::uint64_t>(hi)))
            fail(std::string(what) + " out of range");
        return static_cast<int>(v);
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// Frames: runs of one step. Header (delta of whole microseconds from the last such step) << 2 |
// "a run follows" << 1 | "raw double follows".
void writeFrames(Writer& w, const std::vector<double>& frames) {
    // Three opening frames of 0.02 s give a header of zigzag(20000) << 2 | 2 = 160002, then 2 for
    // the two further frames.
    w.varint(frames.size());
    std::int64_t lastUs = 0;
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t run = 1;
        while (i + run < frames.size() && std::memcmp(&frames[i + run], &frames[i], sizeof(double)) == 0)
            ++run;
        auto us = micros(frames[i]);
        std::uint64_t head = (run > 1 ? 2u : 0u) | (us ? 0u : 1u);
        if (us) head |= zigzag(*us - lastUs) << 2;
        w.varint(head);
        if (!us) w.raw(frames[i]);
        if (run > 1) w.varint(run - 1);
        // A raw step leaves lastUs alone, as in readFrames, so the next whole-microsecond delta is
        // taken from the last such step.
        if (us) lastUs = *us;
        i += run;
    }
}

void readFrames(Reader& r, std::vector<double>& frames) {
    const std::uint64_t n = r.varint();
    if (!r.ok()) return;
    // The vector is not reserved from n: the count is only a claim until runs fill it.
    if (n > kMaxFrames) return r.fail("more frames than a run may have");
    std::int64_t lastUs = 0;
    while (r.ok() && frames.size() < n) {
        std::uint64_t head = r.varint();
        double dt;
        if (head & 1) {
            dt = r.raw<double>();
        } else {
            lastUs = plus(lastUs, unzigzag(head >> 2));
            if (lastUs < 0 || lastUs >= 1'000'000'000'000) return r.fail("a frame's step out of range");
            // The same division that micros tested, so the double comes back bit for bit.
            dt = static_cast<double>(lastUs) / 1e6;
        }
        std::uint64_t run = (head & 2) ? r.varint() + 1 : 1;
        if (!r.ok()) break;
        if (!std::isfinite(dt)) return r.fail("not a number in a frame's step");
        // The loop holds frames.size() below n, so the subtraction cannot wrap, and a run of any
        // claimed length is refused before the insert.
        if (run > n - frames.size()) return r.fail("frames past their count");
        frames.insert(frames.end(), static_cast<std::size_t>(run), dt);
    }
}

// Steps: runs of equal controls. Header zigzag(steer delta) << 3 | handbrake << 2 | boost << 1 |
// "a run follows"; then zigzag(throttle delta); then the run's extra length.
void writeSteps(Writer& w, const std::vector<Controls>& steps) {
    w.varint(steps.size());
    Controls last;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t run = 1;
        while (i + run < steps.size() && steps[i + run] == steps[i]) ++run;
        const Controls& c = steps[i];
        // With steer 100 and throttle 4096 held for the first five steps this writes zigzag(100)
        // << 3 | 1 = 1601, then 8192, then 4.
        w.varint(zigzag(c.steer - last.steer) << 3 | (c.handbrake ? 4u : 0u) | (c.boost ? 2u : 0u) |
                 (run > 1 ? 1u : 0u));
        w.signedInt(c.throttle - last.throttle);
        if (run > 1) w.varint(run - 1);
        last = c;
        i += run;
    }
}

void readSteps(Reader& r, std::vector<Controls>& steps, std::uint64_t limit) {
    const std::uint64_t n = r.varint();
    if (!r.ok()) return;  // an earlier failure: n is no count
    if (n > kMaxSteps) return r.fail("more physics steps than a run may have");
    // Runs let a few bytes stand for very many steps, so the file's size is no bound here; the
    // frame count is, and it must be checked before the reserve.
    if (n > limit) return r.fail("more physics steps than frames can hold");
    steps.reserve(n);
    Controls last;
    while (r.ok() && steps.size() < n) {
        std::uint64_t head = r.varint();
        std::int64_t steer = plus(last.steer, unzigzag(head >> 3));
        std::int64_t throttle = plus(last.throttle, r.signedInt());
        std::uint64_t run = (head & 1) ? r.varint() + 1 : 1;
        if (!r.ok()) break;
        // This range also makes the narrowing to 16 bits below lossless.
        auto stick = [](std::int64_t v) { return v >= -4096 && v <= 4096; };
        if (!stick(steer) || !stick(throttle)) return r.fail("a stick out of range");
        if (run > n - steps.size()) return r.fail("steps past their count");
        Controls c{static_cast<std::int16_t>(steer), static_cast<std::int16_t>(throttle), (head & 4) != 0,
                   (head & 2) != 0};
        steps.insert(steps.end(), static_cast<std::size_t>(run), c);
        last = c;
    }
}

// Poses: the first as it is, then the position by second differences (the car's speed changes
// slowly), the rotation by first differences.
void writePoses(Writer& w, const std::vector<Pose>& poses) {
    w.varint(poses.size());
    Pose prev, prev2;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const Pose& p = poses[i];
        auto pos = [&](std::int32_t Pose::*m) {
            // Assumes the last move repeats. For x of 100, 110, 121 the numbers written are 100,
            // 10 and 1, the last because the guess was 120. The sum is done in 64 bits, as
            // doubling a coordinate can pass 32.
            std::int64_t guess = i == 0 ? 0 : i == 1 ? prev.*m : 2LL * (prev.*m) - prev2.*m;
            w.signedInt(p.*m - guess);
        };
        pos(&Pose::x), pos(&Pose::y), pos(&Pose::z);
        for (auto m : {&Pose::qw, &Pose::qx, &Pose::qy, &Pose::qz})
            w.signedInt(static_cast<std::int64_t>(p.*m) - prev.*m);
        prev2 = prev;
        prev = p;
    }
}

void readPoses(Reader& r, std::vector<Pose>& poses) {
    // A pose is seven varints of at least one byte each, hence the 7.
    std::size_t n = r.count("poses", 7);
    poses.reserve(n);
    Pose prev, prev2;
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        Pose p;
        bool fits = true;
        auto put = [&](std::int32_t& to, std::int64_t v) {
            // Notes the misfit instead of returning, since a lambda cannot leave readPoses; the
            // pose is dropped once all seven numbers are read.
            if (v < INT32_MIN || v > INT32_MAX) fits = false;
            to = static_cast<std::int32_t>(v);
        };
        for (auto m : {&Pose::x, &Pose::y, &Pose::z}) {
            std::int64_t guess = i == 0 ? 0 : i == 1 ? prev.*m : 2LL * (prev.*m) - prev2.*m;
            put(p.*m, plus(guess, r.signedInt()));
        }
        for (auto m : {&Pose::qw, &Pose::qx, &Pose::qy, &Pose::qz}) put(p.*m, plus(prev.*m, r.signedInt()));
        if (!fits) return r.fail("a pose out of range");
        poses.push_back(p);
        // prev2 must take the old prev before prev is replaced, or the guess loses the car's
        // speed.
        prev2 = prev;
        prev = p;
    }
}

}  // namespace

Pose Pose::of(eng::Vec3 p, eng::Quat r) {
    auto q = [](float v, float scale) {
        float u = std::round(v * scale);
        // NaN is the one value unequal to itself and becomes 0. The clamp keeps the cast within 32
        // bits, where a larger float would be undefined behaviour.
        return static_cast<std::int32_t>(u == u ? std::clamp(u, -2e9f, 2e9f) : 0);
    };
    constexpr float m = 1 / kPoseMetres, t = kPoseTurnSteps;
    return {q(p.x, m), q(p.y, m), q(p.z, m), q(r.w, t), q(r.x, t), q(r.y, t), q(r.z, t)};
}

eng::Vec3 Pose::position() const { return eng::Vec3(x, y, z) * kPoseMetres; }

eng::Quat Pose::rotation() const {
    eng::Quat r(static_cast<float>(qw), static_cast<float>(qx), static_cast<float>(qy),
                static_cast<float>(qz));
    float n = glm::length(r);
    // Rounding to integer steps leaves the length slightly off one, so it is normalised here; all
    // zeros cannot be and gives no turn.
    return n > 0 ? r / n : eng::Quat(1, 0, 0, 0);
}

double RunRecord::drivingSeconds() const {
    // Counts the gaps between poses: 26 poses span 25 gaps. The empty test keeps size() - 1 from
    // wrapping.
    return poses.empty() ? 0 : static_cast<double>(poses.size() - 1) * kPoseSteps * 0.02;
}

std::optional<Pose> RunRecord::poseAt(std::uint64_t step) const {
    // The first test guards the unsigned subtraction in the second. Steps between two poses give
    // none; nothing is interpolated here.
    if (step < firstPose || (step - firstPose) % kPoseSteps) return std::nullopt;
    std::uint64_t i = (step - firstPose) / kPoseSteps;
    if (i >= poses.size()) return std::nullopt;
    return poses[i];
}

std::string_view buildStamp() { return kBuildStamp; }

std::vector<std::uint8_t> encode(const RunRecord& r) {
    Writer w;
    for (char c : kMagic) w.byte(static_cast<std::uint8_t>(c));
    w.varint(kVersion);
    w.text(r.build);
    w.varint(static_cast<std::uint64_t>(r.mode));
    w.varint(static_cast<std::uint64_t>(r.level));
    w.varint(static_cast<std::uint64_t>(r.car));
    w.varint(static_cast<std::uint64_t>(r.garageCar));
    w.varint(r.seed);
    w.raw(r.carry);
    writeFrames(w, r.frames);
    writeSteps(w, r.steps);
    w.varint(r.events.size());
    std::uint32_t lastFrame = 0;
    for (const Event& e : r.events) {
        // Events must be in frame order, since an unsigned difference would wrap if one went back.
        w.varint(e.frame - lastFrame);
        lastFrame = e.frame;
        w.byte(static_cast<std::uint8_t>(e.kind));
        if (e.kind == Event::Kind::Click) w.text(e.path);
        if (e.kind == Event::Kind::Focus) w.byte(e.focused ? 1 : 0);
    }
    w.varint(r.firstPose);
    writePoses(w, r.poses);
    w.raw(r.seconds);
    w.varint(static_cast<std::uint64_t>(r.coins));
    w.varint(static_cast<std::uint64_t>(r.revives));
    for (int i = 0; i < 3; ++i) w.raw(r.endPosition[i]);
    for (float f : {r.endRotation.w, r.endRotation.x, r.endRotation.y, r.endRotation.z}) w.raw(f);
    // A member of a local is not moved implicitly on return; without the move the whole buffer
    // would be copied.
    return std::move(w.out);
}

std::variant<RunRecord, std::string> decode(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxBytes) return "larger than " + std::to_string(kMaxBytes / 1024) + " KB";
    // The size test comes first so that memcmp never reads past a shorter input.
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return std::string("not a replay");
    Reader in(data + sizeof kMagic, size - sizeof kMagic);
    if (std::uint64_t v = in.varint(); in.ok() && v != kVersion)
        return "replay format " + std::to_string(v) + " (this game reads " + std::to_string(kVersion) + ")";
    RunRecord r;
    r.build = in.text("the build stamp");
    r.mode = in.within("the mode", 0, kMaxMode);
    r.level = in.within("the level", 0, kMaxLevel);
    r.car = in.within("the car", 0, kMaxCar);
    r.garageCar = in.within("the garage's car", 0, kMaxCar);
    r.seed = static_cast<std::uint32_t>(in.varint());
    r.carry = in.raw<double>();
    // Negated so that a NaN carry fails too.
    if (in.ok() && !(r.carry > -1 && r.carry < 1)) in.fail("the step carry out of range");
    readFrames(in, r.frames);
    // At most 17 physics steps fit in one frame (a third of a second, capped).
    readSteps(in, r.steps, static_cast<std::uint64_t>(r.frames.size()) * 17);
    std::size_t events = in.count("events", 2);
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < events && in.ok(); ++i) {
        Event e;
        frame += in.varint();
        // The total is kept in 64 bits and checked before it is narrowed to the event's field. A
        // frame equal to the count passes.
        if (in.ok() && frame > r.frames.size()) in.fail("an event after the last frame");
        e.frame = static_cast<std::uint32_t>(frame);
        std::uint8_t kind = in.byte();
        if (in.ok() && kind > 2) in.fail("an event of unknown kind");
        e.kind = static_cast<Event::Kind>(kind);
        if (e.kind == Event::Kind::Click) e.path = in.text("a button's path");
        if (e.kind == Event::Kind::Focus) e.focused = in.byte() != 0;
        r.events.push_back(std::move(e));
    }
    std::uint64_t first = in.varint();
    if (in.ok() && first > r.steps.size()) in.fail("the first pose after the last step");
    r.firstPose = static_cast<std::uint32_t>(first);
    readPoses(in, r.poses);
    // The last pose's step has to exist: with n poses it is firstPose + (n - 1) * kPoseSteps, and
    // it must be below the step count.
    if (in.ok() && r.firstPose + (r.poses.empty() ? 0 : (r.poses.size() - 1) * kPoseSteps) >= r.steps.size())
        in.fail("poses after the last step");
    r.seconds = in.finite("the run's time");
    r.coins = in.within("the coins", 0, 1 << 30);
    r.revives = in.within("the revives", 0, 1 << 20);
    for (int i = 0; i < 3; ++i) r.endPosition[i] = in.finite("the end pose");
    float q[4];
    for (float& f : q) f = in.finite("the end pose");
    r.endRotation = eng::Quat(q[0], q[1], q[2], q[3]);
    if (in.ok() && in.left()) in.fail("bytes after the end");
    // Until this point the fields may hold leftovers of a failed read, so the record leaves only
    // when no check failed.
    if (!in.ok()) return in.error;
    return r;
}

Placement placeAt(const std::vector<Pose>& p, double poses) {
    const double at = std::max(0.0, poses);
    const auto i = static_cast<std::size_t>(at);
    // Needs at least one pose. At or past the last one the car holds there, which also covers a
    // run of a single pose.
    if (i + 1 >= p.size()) return {p.back().position(), p.back().rotation()};
    // Position 2.25 lies a quarter of the way from pose 2 to pose 3.
    const float f = static_cast<float>(at - static_cast<double>(i));
    return {glm::mix(p[i].position(), p[i + 1].position(), f),
            glm::slerp(p[i].rotation(), p[i + 1].rotation(), f)};
}

}  // namespace replay
