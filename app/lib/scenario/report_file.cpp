#include "app/lib/scenario/report_file.h"

#include <cerrno>
#include <cstring>

namespace app::scenario {

namespace {
// A value as it stands inside the report's object, `depth` levels in, in the layout of dump(2).
std::string nested(const Json& v, int depth) {
    // A stored text need not be UTF-8 (a damaged settings file): shown with U+FFFD, never a stop.
    std::string text = v.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string pad = "\n" + std::string(static_cast<std::size_t>(2 * depth), ' ');
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += pad;
        else
            out += c;
    }
    return out;
}
}  // namespace

ReportFile::ReportFile(const std::filesystem::path& path) : path_(path) {
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        fail("cannot be created");
        return;
    }
    out_ << "{\n  \"dumps\": [";
}

void ReportFile::fail(const char* what) {
    if (!error_.empty()) return;
    error_ =
        path_.string() + ": the report " + what + (errno ? std::string(": ") + std::strerror(errno) : "");
}

void ReportFile::addDump(const Json& dump) {
    if (!ok()) return;
    out_ << (dumps_++ ? ",\n    " : "\n    ") << nested(dump, 2);
    if (!out_) fail("could not be written");
}

bool ReportFile::finish(const Json& outcome) {
    if (!ok()) return false;
    out_ << (dumps_ ? "\n  ]" : "]");
    for (auto& [key, v] : outcome.items())
        if (key != "dumps") out_ << ",\n  " << Json(key).dump() << ": " << nested(v, 1);
    out_ << "\n}\n";
    out_.flush();
    if (!out_) fail("could not be written");
    out_.close();
    if (!out_) fail("could not be written");
    return ok();
}

}  // namespace app::scenario
