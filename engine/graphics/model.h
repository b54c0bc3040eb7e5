#pragma once
// Models made in a modelling tool, read from glTF 2.0 binaries (.glb), and pictures read from PNG
// files: checked, flattened into parts of one material each, cached by name. Only the windowed
// renderer asks for them; a headless run reads none.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Log;

/// Decoded RGBA pixels, rows from the top.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ModelVertex {
    Vec3 pos, normal;
    Vec2 uv{0, 0};
    Vec4 color{1, 1, 1, 1};
};

/// One material's triangles, in the model's own frame (every node's transform applied). Numbers
/// are read as the game's coordinates: x right, y up, z the model's front.
struct ModelPart {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< whole triangles, every one inside `vertices`
    Vec4 baseColor{1, 1, 1, 1};
    float emissive = 0;       ///< 0..1, from the material's emissive factor
    int image = -1;           ///< base-colour picture in Model::images, -1 none
    bool closed = true;       ///< one-sided material: back faces can be culled
    bool castShadows = true;  ///< false when the mesh's extras say "castShadows": false
};

struct Model {
    std::vector<ModelPart> parts;
    std::vector<Bitmap> images;
    Vec3 boundsMin{0}, boundsMax{0};
    float radius = 0;  ///< of a sphere around the model's origin holding every vertex
};

/// Limits on what is read at all: the web build carries every model, and a broken or hostile file
/// must not take the memory.
inline constexpr std::size_t kMaxModelBytes = 8u << 20;
inline constexpr std::size_t kMaxModelVertices = 1u << 18;
inline constexpr int kMaxImageSide = 1024;

/// A .glb held in memory. Returns false with `error` saying what is wrong (never throws);
/// pictures the file names rather than holds are read from `textures` (plain names only).
bool readModel(std::span<const std::uint8_t> bytes, const std::filesystem::path& textures, Model& out,
               std::string& error);
/// A PNG held in memory, decoded to RGBA; false with `error` when it is not one or too big.
bool readImage(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);

/// Names a model or a texture may have: letters, digits, '_' and '-', so a name from a level file
/// can only ever pick a file in its own folder.
bool plainAssetName(const std::string& name);

/// Models (assets/models/<name>.glb) and textures (assets/textures/<name>.png), each read once at
/// the first ask; one that cannot be read is logged once, naming its file, and answers null from
/// then on.
class AssetCache {
public:
    explicit AssetCache(std::filesystem::path assets);
    /// The cache every renderer of the process shares, over the game's assets folder
    /// (SKY_ASSETS overrides it).
    static AssetCache& shared();

    /// Reads from another assets folder from now on, forgetting what it read: only while no
    /// renderer holds what it gave (tests that bring their own files).
    void setFolder(std::filesystem::path assets);

    const Model* model(const std::string& name, Log& log);
    const Bitmap* texture(const std::string& name, Log& log);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, std::unique_ptr<Model>> models_;
    std::unordered_map<std::string, std::unique_ptr<Bitmap>> textures_;
};

}  // namespace eng
