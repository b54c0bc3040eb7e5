#pragma once
// Level files: one JSON file per level under assets/levels/ (docs/levels.md describes the format).
// A file is read into LevelData, where the pieces laid end to end have become boxes with world poses
// and every placement along the track has become a world pose; buildLevel turns that into the
// level's inactive track object with real colliders and triggers.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace content {

inline constexpr int kLevelModes = 3;  ///< 0 Duda Dera, 1 Impossible, 2 Deadly

struct Pose {
    eng::Vec3 position{0, 0, 0};
    float yaw = 0;  ///< degrees about the vertical, 0 faces +z, positive turns right
};

/// One solid box of the track (a straight, a ramp, a slice of a curve, ...), world pose.
struct TrackBlock {
    std::string kind;  ///< the piece kind it came from: straight, ramp, curve, jump, beam, platform
    eng::Vec3 position{0, 0, 0};
    eng::Quat rotation{1, 0, 0, 0};
    eng::Vec3 size{1, 1, 1};  ///< m, width, thickness, length
    eng::Color color;
};

/// A prop that moves: it turns about the vertical and slides to and fro along `slide` (its own axes).
struct PropMotion {
    float spin = 0;            ///< degrees per second
    eng::Vec3 slide{0, 0, 0};  ///< m, the far end of the slide from its rest pose
    float period = 4;          ///< s for one slide there and back
};

/// Something placed in the level: a trigger zone, a coin, a checkpoint, a hazard, a prop.
struct Placement {
    std::string kind;  ///< zone, coin, checkpoint, nitro, hurdle, spikes, prop kinds (pillar, ...)
    std::string tag;   ///< the scene tag it carries ("Untagged" when none)
    eng::Vec3 position{0, 0, 0};
    eng::Quat rotation{1, 0, 0, 0};
    eng::Vec3 size{1, 1, 1};  ///< m
    eng::Color color;
    float at = -1;       ///< m along the track where it was placed; -1: placed in the world
    bool solid = false;  ///< a prop that the vehicle bumps into
    int max = 75;        ///< nitro: degrees the boost widens the camera toward
    PropMotion motion;
};

/// How a level looks around its track: the sky and sun, the water and the base ground. Each mode has
/// its own; a level file may change any of them.
struct LevelLook {
    eng::Color zenith, horizon;  ///< the sky from overhead down to the horizon (and the haze)
    eng::Color sun;
    float sunPitch = 50;  ///< degrees above the horizon
    float sunYaw = -30;   ///< degrees, where the light comes from
    eng::Color water, ground;
};

/// A piece as laid, along the track: what the level's checks reason about.
struct PieceSpan {
    std::string kind;
    float from = 0, to = 0;    ///< m along the track
    float fromY = 0, toY = 0;  ///< height of the surface where it begins and ends
    float run = 0;             ///< m from its start to its end, horizontally
    float rise = 0;            ///< jump: the kicker's rise over its `kickerLength`
    float kickerLength = 0;
    float gap = 0;    ///< jump: m of nothing after the lip, horizontally
    float lipAt = 0;  ///< jump: m along the track of the kicker's lip
};

struct LevelData {
    std::filesystem::path file;
    int mode = 0;
    int index = 0;
    std::string name;
    float par = 0;  ///< s, the autopilot's time with car model 0, rounded up; 0: not set
    Pose start;     ///< where the track begins
    Pose spawn;     ///< where the vehicle starts, "spawnAt" m along the track; the revive point's first pose
    std::vector<TrackBlock> blocks;
    std::vector<TrackBlock> rails;  ///< low barriers along the edges of bends that ask for them
    std::vector<PieceSpan> pieces;  ///< in track order
    std::vector<Placement> zones, coins, checkpoints, nitro, hurdles, spikes, props, glass;
    /// The helicopter's drop-off (first level of a mode): it flies in through `heliStart` (the bike
    /// appears) and on through `heliOff` (the player takes over).
    Placement heliStart, heliOff;
    Placement finish;
    Placement failure;  ///< the failure volume below the track
    LevelLook look;
    std::vector<eng::Vec3> line;   ///< driving line for the autopilot, start to finish
    std::vector<float> lineSpeed;  ///< m/s the autopilot may have at each line point; 0: no cap
    float length = 0;              ///< m, along the track's centre line
};

/// Reads one level; throws DataError (field path and reason) when it does not fit the format.
LevelData parseLevel(const nlohmann::json& j);

/// Reads `file`; on error logs "<file>: <field>: <reason>" and returns false.
bool loadLevelFile(const std::filesystem::path& file, LevelData& out, eng::Log& log);

/// Every *.json under `dir`, sorted by mode then index. Refused files are logged and left out, and
/// so is a second file for a mode and index already taken.
std::vector<LevelData> loadLevels(const std::filesystem::path& dir, eng::Log& log);
/// loadLevels for the play scene, which is built again at every level start: while no file of `dir`
/// has come, gone or changed (size and modification time) since the last call, the levels read then
/// are given again, and what that read logged is logged again.
std::shared_ptr<const std::vector<LevelData>> keptLevels(const std::filesystem::path& dir, eng::Log& log);
std::filesystem::path levelsDir();

/// What buildLevel made, for the scene's wiring.
struct BuiltLevel {
    eng::GameObject* root = nullptr;            ///< inactive; the layouts activate it
    std::vector<eng::GameObject*> checkpoints;  ///< in chain order; only the first starts live
    eng::GameObject* finish = nullptr;
    eng::GameObject* failure = nullptr;
    std::vector<eng::GameObject*> hurdles, spikes;
};

/// The track object "<Mode>Level<n>" of `level` under `parent`, inactive. Without `contents` it
/// holds only its LevelInfo and sky: what is on the track is left out.
BuiltLevel buildLevel(eng::Engine& engine, const LevelData& level, eng::GameObject* parent,
                      bool contents = true);

/// Data kept on a level's track object: the driving line and the start pose, for the autopilot and
/// the scene's start placement.
class LevelInfo : public eng::Behaviour<LevelInfo> {
public:
    static constexpr const char* kName = "LevelInfo";
    int mode = 0;
    int index = 0;
    std::string levelName;
    float par = 0;     ///< s, 0: not set
    float length = 0;  ///< m
    Pose start;        ///< the level's spawn pose
    std::vector<eng::Vec3> line;
    std::vector<float> lineSpeed;  ///< m/s cap per line point (jump lips, narrow beams); 0: none
    eng::Vec3 heliStart{0, 0, 0}, heliOff{0, 0, 0};  ///< the drop-off's trigger centres, world

    void describe(eng::Describer& d) override {
        d.field("mode", mode);
        d.field("index", index);
        d.field("levelName", levelName);
        d.field("length", length);
        d.field("par", par);
        d.number("startYaw", start.yaw);
    }
};

}  // namespace content
