#include "content/play_replay.h"

#include <cmath>
#include <cstdio>

#include "content/levels.h"
#include "content/play_progress.h"
#include "content/play_run_clock.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/garage/car_prices.h"
#include "game/keys.h"
#include "game/replay/run_tape.h"
#include "services/advertising/local_advertising.h"
#include "services/hub.h"

namespace content {

namespace {
// Every car owned and cash to spare: a garage click or a paid revive of the recording must work.
constexpr int kCash = 1000000;

bool apply(eng::Engine& e, const replay::Event& ev) {
    switch (ev.kind) {
        case replay::Event::Kind::Click: {
            eng::GameObject* g = e.find(ev.path);
            auto* b = g ? g->getComponent<eng::Button>() : nullptr;
            return b && b->click();
        }
        case replay::Event::Kind::Video: {
            auto* ads = dynamic_cast<services::LocalAdvertising*>(services::hub().ads);
            if (!ads || !ads->videoShowing()) return false;
            ads->watchToEnd();
            return true;
        }
        case replay::Event::Kind::Focus:
            e.setFocused(ev.focused);
            return true;
    }
    return false;
}
}  // namespace

std::string PlaybackResult::line(const replay::RunRecord& r) const {
    AutoplayRun as{r.mode, r.level, r.car};
    char head[64];
    std::snprintf(head, sizeof head, "mode %d level %d: ", r.mode, r.level + 1);
    if (!refused.empty()) return head + ("not played: " + refused);
    if (partedAt) {
        char b[128];
        std::snprintf(b, sizeof b,
                      "parted from the recorded run at physics step %llu (%.2f s into the scene)",
                      static_cast<unsigned long long>(*partedAt), static_cast<double>(*partedAt) * 0.02);
        return head + std::string(b);
    }
    return run.line(as);
}

PlaybackResult playBack(eng::Engine& e, const replay::RunRecord& r) {
    PlaybackResult out;
    if (r.build != replay::buildStamp()) {
        out.refused =
            "recorded by another build (" + r.build + "; this is " + std::string(replay::buildStamp()) + ")";
        return out;
    }
    auto& s = e.settings();
    s.setInt(keys::mode, r.mode);
    s.setInt(keys::level_number, r.level);
    s.setInt(keys::MNum, r.garageCar);
    s.setInt(keys::cashin, kCash);
    for (int car = 1; car <= garage::kHighestOwnedKey; ++car) s.setInt(garage::carKey(car), 1);
    RunTape::playing = &r;
    e.loadSceneNow("PlayMenu");
    RunTape::playing = nullptr;
    auto* progress = e.findComponent<LevelProgress>();
    RunTape* tape = RunTape::inst.get();
    auto* clock = e.findComponent<RunClock>();
    std::size_t next = 0;
    for (std::uint32_t f = 0; f < r.frames.size() && tape && !tape->done() && !tape->partedAt; ++f) {
        for (; next < r.events.size() && r.events[next].frame == f; ++next)
            if (!apply(e, r.events[next]) && !tape->partedAt) tape->partedAt = tape->step();
        if (tape->partedAt) break;
        e.tick(r.frames[f]);
        // The level is laid out in the first frame.
        if (f == 0 && (!progress || !progress->level() || !clock)) {
            out.refused = "no such level here (mode " + std::to_string(r.mode) + ", level " +
                          std::to_string(r.level + 1) + ")";
            return out;
        }
    }
    if (!tape || !clock) {
        out.refused = "the play scene has no run tape";
        return out;
    }
    if (progress->level()) out.run.length = progress->level()->length;
    out.partedAt = tape->partedAt;
    out.run.seconds = clock->seconds;
    out.run.metres = static_cast<float>(progress->metres);
    out.run.finished = clock->finished;
    out.run.coins = s.getInt(keys::coins);
    out.run.revives = tape->revives();
    if (!out.run.finished) out.run.why = "did not reach the finish with the recorded frames";
    if (clock->finished) {
        out.endError = glm::length(tape->record().endPosition - r.endPosition);
        // Further than a pose's rounding from where the recording ended: it parted in the last steps.
        if (!out.partedAt && !(out.endError <= 1e-6f)) out.partedAt = tape->step();
    } else if (!out.partedAt) {
        out.partedAt = tape->step();
    }
    return out;
}

}  // namespace content
