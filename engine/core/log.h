#pragma once
// The debug log: every line the game or the engine writes. Lines are kept (tests and the scenario
// report read them) and echoed to stderr when echo is on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A float as diagnostic lines show it: the shortest text that reads back as the same value
/// ("49.5", "60", "0.1").
std::string textOf(float v);
/// The same text written into `out`, which 32 bytes always hold; returns its length. For lines
/// written every frame, which should build no string of their own.
std::size_t writeTextOf(float v, char* out);

class Log {
public:
    void info(std::string_view line);
    void warn(std::string_view line);  ///< also echoed when echo is off
    const std::vector<std::string>& lines() const { return lines_; }
    /// Index of the next line to be written; pair with `since` to read what one step logged.
    std::size_t mark() const { return lines_.size(); }
    std::vector<std::string> since(std::size_t mark) const;
    void clear() { lines_.clear(); }
    void setEcho(bool on) { echo_ = on; }
    /// Lines past this many are dropped from the front so a long headless run stays small.
    void setLimit(std::size_t n) { limit_ = n; }

private:
    void push(std::string_view line);
    std::vector<std::string> lines_;
    bool echo_ = false;
    std::size_t limit_ = 200000;
};

}  // namespace eng
