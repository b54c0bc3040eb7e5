#pragma once
// The analytics service kept on this machine: each level-started record is a row (time, event name)
// in a table of the settings file. Nothing it meets reaches the caller: failures are logged as
// "Analytics: Error in Analytics: <message>".
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "services/hub.h"

struct sqlite3;

namespace services {

class LocalAnalytics : public Analytics {
public:
    /// `db` is the settings connection (Settings::db()) and must outlive this; null logs and keeps
    /// only this run's list.
    LocalAnalytics(sqlite3* db, eng::Log& log);

    void levelStarted(const std::string& label, const std::string& levelId) override;
    const std::vector<std::string>& events() const override { return events_; }
    /// Stored records per event name, over every run kept in the file.
    std::map<std::string, long> counts() const;

    static constexpr const char* kTable = "analytics_events";

private:
    void exec(const char* sql) const;
    void error(const std::string& message) const;

    sqlite3* db_;
    eng::Log& log_;
    std::vector<std::string> events_;
};

}  // namespace services
