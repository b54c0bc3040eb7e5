/*
 * Turns run records into files and files back into the run raced as a ghost. Both import routes,
 * by path and by bytes, check the size, decode, and meet in take(), which applies ghostRefusal()
 * and then stores either the run or the reason. Failures travel as text: an empty string from the
 * import functions and ghostRefusal() means success. The platform hooks, the ghost and the last
 * refusal are function-local statics handed out by reference, so a caller sets them by assigning
 * to the call.
 */
#include "content/run_files.h"

#include <cstdio>
#include <fstream>

#include "content/levels.h"
#include "engine/core/log.h"

namespace content {

namespace {
// Indexed by a record's mode. The bound of 3 in runFileName() must change along with this list.
const char* const kModeFiles[] = {"duda", "impossible", "deadly"};

std::variant<replay::RunRecord, std::string> decodeNamed(const std::vector<std::uint8_t>& bytes,
                                                         const std::string& name) {
    auto r = replay::decode(bytes);
    if (auto* why = std::get_if<std::string>(&r)) return name + ": " + *why;
    return r;
}
}  // namespace

std::variant<replay::RunRecord, std::string> readRunFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot read " + path.string() + ": " + ec.message();
    // Refused before it is read: nothing of a huge file is loaded.
    if (size > replay::kMaxBytes)
        return path.string() + ": larger than " + std::to_string(replay::kMaxBytes / 1024) + " KB";
    // The size was taken before the open. If the file shrinks in between, read() comes up short
    // and fails the stream, so a half-filled buffer is never decoded.
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) return "cannot read " + path.string();
    return decodeNamed(bytes, path.string());
}

std::string runFileName(const replay::RunRecord& r) {
    // A mode outside the table still gets a name. The level is stored from 0: mode 0, level 4,
    // 61.3 s gives "duda_5_61.3s.skyr".
    const char* mode = r.mode >= 0 && r.mode < 3 ? kModeFiles[r.mode] : "mode";
    char b[96];
    std::snprintf(b, sizeof b, "%s_%d_%.1fs.skyr", mode, r.level + 1, static_cast<double>(r.seconds));
    return b;
}

std::function<std::string(const std::string&, const std::vector<std::uint8_t>&)>& runDownload() {
    static std::function<std::string(const std::string&, const std::vector<std::uint8_t>&)> download;
    return download;
}

Exported exportRun(const replay::RunRecord& r, const std::filesystem::path& dataDir) {
    const auto bytes = replay::encode(r);
    const std::string name = runFileName(r);
    if (auto& download = runDownload()) {
        std::string error = download(name, bytes);
        // One of the two is left empty, so callers can tell success by the error alone.
        return {error.empty() ? name : "", error};
    }
    if (dataDir.empty()) return {"", "no data folder to write it in"};
    const auto dir = dataDir / "replays";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Tested through ec, because create_directories() also returns false when the folder is
    // already there.
    if (ec) return {"", "cannot make " + dir.string() + ": " + ec.message()};
    const auto path = dir / name;
    // Two runs with the same mode, level and tenth of a second share a name; the later one
    // replaces the earlier.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test: buffered bytes may reach the disk only here, so a full disk can show
    // up this late. A failed open is caught by the same test.
    f.close();
    if (!f) return {"", "cannot write " + path.string()};
    return {path.string(), ""};
}

std::function<void()>& ghostPicker() {
    static std::function<void()> pick;
    return pick;
}

std::string ghostRefusal(const replay::RunRecord& r) {
    const std::string ours(replay::buildStamp());
    // A ghost needs the poses of this build's physics: another build's would drive its own line.
    if (r.build != ours && r.build != "ghost of " + ours)
        return "made by another build of the game (" + r.build + "; this is " + ours + ")";
    // A log of its own keeps what keptLevels() reports out of the engine's log.
    eng::Log quiet;
    const auto levels = keptLevels(levelsDir(), quiet);
    bool known = false;
    for (const LevelData& l : *levels) known = known || (l.mode == r.mode && l.index == r.level);
    if (!known)
        return "a level this game does not have (mode " + std::to_string(r.mode) + ", level " +
               std::to_string(r.level + 1) + ")";
    if (r.poses.empty()) return "it holds no driving";
    return "";
}

std::shared_ptr<const replay::RunRecord>& importedGhost() {
    static std::shared_ptr<const replay::RunRecord> run;
    return run;
}

std::string& importRefusal() {
    static std::string why;
    return why;
}

namespace {
// Decoding errors already carry the file's name, so only a ghostRefusal() text gets it added. An
// accepted run leaves `why` empty, which clears an earlier refusal; a refused one leaves the
// earlier ghost in place.
std::string take(std::variant<replay::RunRecord, std::string> r, const std::string& name) {
    std::string& why = importRefusal();
    if (auto* error = std::get_if<std::string>(&r)) {
        why = *error;
        return why;
    }
    auto& run = std::get<replay::RunRecord>(r);
    why = ghostRefusal(run);
    if (!why.empty()) {
        why = name + ": " + why;
        return why;
    }
    // A new record replaces the pointer, so whoever still holds the earlier run keeps it
    // unchanged.
    importedGhost() = std::make_shared<const replay::RunRecord>(std::move(run));
    return "";
}
}  // namespace

std::string importGhost(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.size() > replay::kMaxBytes)
        return importRefusal() = name + ": larger than " + std::to_string(replay::kMaxBytes / 1024) + " KB";
    return take(decodeNamed(bytes, name), name);
}

std::string importGhostFile(const std::filesystem::path& path) {
    return take(readRunFile(path), path.string());
}

}  // namespace content
