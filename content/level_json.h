#pragma once
// Reading our data files (levels, car models) with errors that name the field: every accessor takes
// the field's name, builds its path ("pieces[3].length") and throws DataError with a reason when the
// value is missing or of the wrong kind. The loaders catch it once and report "<file>: <field>: <reason>".
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace content {

/// m: no coordinate of a data file lies further than this from the origin on any axis, so that every
/// position the game derives from it stays a finite float with room to spare.
inline constexpr float kMaxCoordinate = 100000;
/// Bytes: a data file larger than this is refused before it is read.
inline constexpr std::uintmax_t kMaxDataFileBytes = 4u << 20;
/// Members of any one array in a data file, unless the reader asks for fewer.
inline constexpr std::size_t kMaxArrayLength = 10000;

struct DataError : std::runtime_error {
    DataError(std::string f, const std::string& reason) : std::runtime_error(reason), field(std::move(f)) {}
    std::string field;  ///< path of the offending field inside the file, "" for the whole file
};

/// The assets folder: $SKY_ASSETS when set, else the source tree's assets/.
std::filesystem::path assetsDir();

/// One line: "<path>: <field>: <reason>" (the field is left out when the whole file is at fault).
std::string dataErrorLine(const std::filesystem::path& file, const std::string& field,
                          const std::string& reason);

/// Parses a JSON file; throws DataError("", reason) when it is not a regular file, is larger than
/// kMaxDataFileBytes, or cannot be read or parsed.
nlohmann::json readJsonFile(const std::filesystem::path& file);
/// The same for text already read: a JSON object, or DataError("", reason).
nlohmann::json parseJsonText(std::string_view text);

/// A view of one JSON object (or array element) that knows its own path inside the file.
class Node {
public:
    Node(const nlohmann::json& j, std::string path) : j_(&j), path_(std::move(path)) {}
    const nlohmann::json& json() const { return *j_; }
    const std::string& path() const { return path_; }
    std::string fieldPath(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    bool has(const std::string& key) const { return j_->is_object() && j_->contains(key); }

    /// The member `key`, which must be an object.
    Node object(const std::string& key) const;
    /// Array members, each a Node named "key[i]"; an absent key reads as an empty array. More than
    /// `most` members is refused.
    std::vector<Node> array(const std::string& key, bool required = false,
                            std::size_t most = kMaxArrayLength) const;

    int integer(const std::string& key, std::optional<int> fallback = {}, int lo = INT32_MIN,
                int hi = INT32_MAX) const;
    float number(const std::string& key, std::optional<float> fallback = {}, float lo = -1e9f,
                 float hi = 1e9f) const;
    std::string text(const std::string& key, std::optional<std::string> fallback = {}) const;
    /// [x, y, z], each finite and within kMaxCoordinate.
    eng::Vec3 vec3(const std::string& key, std::optional<eng::Vec3> fallback = {}) const;
    /// [r, g, b] or [r, g, b, a], each 0..1.
    eng::Color color(const std::string& key, std::optional<eng::Color> fallback = {}) const;

    [[noreturn]] void fail(const std::string& key, const std::string& reason) const {
        throw DataError(key.empty() ? path_ : fieldPath(key), reason);
    }

private:
    const nlohmann::json& member(const std::string& key) const;
    const nlohmann::json* j_;
    std::string path_;
};

}  // namespace content
