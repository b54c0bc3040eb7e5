/*
 * Reads a JSON file and hands out its values checked for type and range. readJsonFile vets the
 * file and passes its text to parseJsonText; a Node then pairs one JSON value with its path, and
 * its typed getters reach a key through member. A failed check ends in a DataError with field and
 * reason, which a caller can turn into a log line with dataErrorLine.
 */
#include "content/level_json.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace content {

// An empty field stands for the file as a whole: "cars.json: is not valid JSON" against
// "cars.json: format: must be 1".
std::string dataErrorLine(const std::filesystem::path& file, const std::string& field,
                          const std::string& reason) {
    return file.string() + ": " + (field.empty() ? "" : field + ": ") + reason;
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
    // A pipe or a device would block the read or never end; a huge file would only be refused later.
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (ec) throw DataError("", "cannot be read: " + ec.message());
    if (!std::filesystem::is_regular_file(st)) throw DataError("", "is not a regular file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw DataError("", "cannot be read: " + ec.message());
    if (size > kMaxDataFileBytes)
        throw DataError("", "is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError("", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.str());
}

nlohmann::json parseJsonText(std::string_view text) {
    // With exceptions switched off the parser returns a discarded value for bad text, turned here
    // into the same DataError as the other failures.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw DataError("", "is not valid JSON");
    if (!j.is_object()) throw DataError("", "must hold a JSON object");
    return j;
}

// Returns a reference into the parsed document, not a copy, so the document must stay alive while
// its nodes are in use.
const nlohmann::json& Node::member(const std::string& key) const {
    // Checked first because find on a non-object just finds nothing, and the message would then
    // blame a missing key.
    if (!j_->is_object()) fail("", "must be an object");
    auto it = j_->find(key);
    if (it == j_->end()) fail(key, "is missing");
    return *it;
}

Node Node::object(const std::string& key) const {
    const auto& m = member(key);
    if (!m.is_object()) fail(key, "must be an object");
    return Node(m, fieldPath(key));
}

// Only absence is excused when required is false: a key holding another type still fails.
std::vector<Node> Node::array(const std::string& key, bool required, std::size_t most) const {
    std::vector<Node> out;
    if (!has(key)) {
        if (required) fail(key, "is missing");
        return out;
    }
    const auto& m = member(key);
    if (!m.is_array()) fail(key, "must be an array");
    if (m.size() > most) fail(key, "must hold at most " + std::to_string(most) + " entries");
    for (std::size_t i = 0; i < m.size(); ++i)
        out.emplace_back(m[i], fieldPath(key) + "[" + std::to_string(i) + "]");
    return out;
}

// The fallback is returned unchecked, so lo and hi bind only values from the file. 3.0 is refused,
// as the parser stores it as a float.
int Node::integer(const std::string& key, std::optional<int> fallback, int lo, int hi) const {
    if (!has(key) && fallback) return *fallback;
    const auto& m = member(key);
    if (!m.is_number_integer()) fail(key, "must be a whole number");
    // Read wider than int, so that 3000000000 fails the range check instead of wrapping.
    auto v = m.get<long long>();
    if (v < lo || v > hi) fail(key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

// Stream formatting keeps messages short: 2.5, where std::to_string gives 2.500000.
static std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

float Node::number(const std::string& key, std::optional<float> fallback, float lo, float hi) const {
    if (!has(key) && fallback) return *fallback;
    const auto& m = member(key);
    if (!m.is_number()) fail(key, "must be a number");
    auto v = m.get<double>();
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(v >= lo && v <= hi)) fail(key, "must be from " + num(lo) + " to " + num(hi));
    return static_cast<float>(v);
}

std::string Node::text(const std::string& key, std::optional<std::string> fallback) const {
    if (!has(key) && fallback) return *fallback;
    const auto& m = member(key);
    if (!m.is_string()) fail(key, "must be a text");
    return m.get<std::string>();
}

eng::Vec3 Node::vec3(const std::string& key, std::optional<eng::Vec3> fallback) const {
    if (!has(key) && fallback) return *fallback;
    const auto& m = member(key);
    if (!m.is_array() || m.size() != 3) fail(key, "must be [x, y, z]");
    eng::Vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!m[i].is_number()) fail(key, "must be [x, y, z] of numbers");
        const double c = m[i].get<double>();
        if (!(std::fabs(c) <= kMaxCoordinate))
            fail(key, "must be [x, y, z], each from " + num(-kMaxCoordinate) + " to " + num(kMaxCoordinate));
        v[i] = static_cast<float>(c);
    }
    return v;
}

eng::Color Node::color(const std::string& key, std::optional<eng::Color> fallback) const {
    if (!has(key) && fallback) return *fallback;
    const auto& m = member(key);
    if (!m.is_array() || (m.size() != 3 && m.size() != 4)) fail(key, "must be [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < m.size(); ++i) {
        // The type test must come first: reading a text as a double would throw the library's own
        // error, without the field.
        if (!m[i].is_number() || m[i].get<double>() < 0 || m[i].get<double>() > 1)
            fail(key, "must hold numbers from 0 to 1");
        c[i] = m[i].get<float>();
    }
    return eng::Color{c[0], c[1], c[2], c[3]};
}

}  // namespace content
