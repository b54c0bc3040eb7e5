#pragma once
// A level run kept as what drove it: the real step of every frame from the play scene's start, what
// the car read in every physics step (sticks in steps of 1/4096, handbrake, boost), the clicks and
// focus changes between frames, the seed, the level and the car, with the build that made it. Played
// back on the same build it gives the same run to the bit. The car's pose every kPoseSteps physics
// steps after the start of driving (25 Hz) draws a ghost and tells where a playback parted from it.
//
// The file format and its coding are in docs/replays.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace replay {

/// Larger files are refused unread: two hours of driving take well under half of it.
inline constexpr std::size_t kMaxBytes = 1u << 20;
/// The longest run kept: two hours of physics steps, and of frames at up to 240 a second. The
/// reader refuses counts past these before it makes room for them.
inline constexpr std::size_t kMaxSteps = 2 * 3600 * 50, kMaxFrames = 2 * 3600 * 240;
/// A pose every this many physics steps (0.02 s each): 25 Hz.
inline constexpr int kPoseSteps = 2;
/// Pose units: position in mm, rotation as a unit quaternion in steps of 1/kPoseTurnSteps.
inline constexpr float kPoseMetres = 0.001f, kPoseTurnSteps = 16384;

/// What the car read in one physics step.
struct Controls {
    std::int16_t steer = 0;     ///< -4096..4096 (1/4096 of full lock)
    std::int16_t throttle = 0;  ///< -4096..4096
    bool handbrake = false;
    bool boost = false;
    bool operator==(const Controls&) const = default;
};

/// The car's pose, quantised (kPoseMetres, kPoseTurnSteps). Taking one costs no trigonometry.
struct Pose {
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t qw = 0, qx = 0, qy = 0, qz = 0;
    bool operator==(const Pose&) const = default;
    static Pose of(eng::Vec3 position, eng::Quat rotation);
    eng::Vec3 position() const;
    eng::Quat rotation() const;  ///< normalised
};

/// Where a recording had the car between two poses.
struct Placement {
    eng::Vec3 position{0};
    eng::Quat rotation{1, 0, 0, 0};
};
/// `poses` counted from the first (fractional: between the two around it), clamped to the
/// first and the last; `p` must not be empty.
Placement placeAt(const std::vector<Pose>& p, double poses);

/// Something that happened between two frames: it comes before frame `frame` (0-based).
struct Event {
    enum class Kind : std::uint8_t { Click = 0, Video = 1, Focus = 2 };
    std::uint32_t frame = 0;
    Kind kind = Kind::Click;
    std::string path;      ///< Click: the button's object path
    bool focused = false;  ///< Focus
    bool operator==(const Event&) const = default;
};

struct RunRecord {
    std::string build;  ///< the build stamp of the game that recorded it
    int mode = 0;
    int level = 0;      ///< 0-based
    int car = 0;        ///< the model driven
    int garageCar = 0;  ///< the model the garage opened on ("MNum" when the scene was built)
    std::uint32_t seed = 0;
    double carry = 0;             ///< s of scaled time towards the next physics step at the start
    std::vector<double> frames;   ///< real step of each frame, s
    std::vector<Controls> steps;  ///< every physics step from the scene's start
    std::vector<Event> events;    ///< in frame order
    std::uint32_t firstPose = 0;  ///< physics step (0-based) of the first pose
    std::vector<Pose> poses;      ///< every kPoseSteps steps from firstPose
    // The result as the recording game saw it.
    float seconds = 0;  ///< the run's time (game time from Select to the finish)
    int coins = 0;
    int revives = 0;
    eng::Vec3 endPosition{0};  ///< exact, m
    eng::Quat endRotation{1, 0, 0, 0};
    bool operator==(const RunRecord&) const = default;

    /// Seconds of driving: from the first pose to the last.
    double drivingSeconds() const;
    /// The pose at step `step` of the scene, when one was taken there.
    std::optional<Pose> poseAt(std::uint64_t step) const;
};

/// The build stamp of this game (its source revision), written into every recording.
std::string_view buildStamp();

std::vector<std::uint8_t> encode(const RunRecord& r);
/// The record, or why the bytes are not one (too large, truncated, a NaN, a value out of range).
/// Another build's record is read; whether it may be played is the caller's choice.
std::variant<RunRecord, std::string> decode(const std::uint8_t* data, std::size_t size);
inline std::variant<RunRecord, std::string> decode(const std::vector<std::uint8_t>& b) {
    return decode(b.data(), b.size());
}

}  // namespace replay
