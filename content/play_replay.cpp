#include "content/play_replay.h"

#include <cmath>
#include <cstdio>

#include "content/levels.h"
#include "content/play_progress.h"
#include "content/play_run_clock.h"
#include "content/scenes.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/class_wide.h"
#include "game/garage/car_prices.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/keys.h"
#include "game/replay/run_tape.h"
#include "game/track/player_car.h"
#include "services/advertising/local_advertising.h"
#include "services/hub.h"
#include "services/store/system_store_links.h"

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

PlaybackResult playBack(eng::Engine& e, const replay::RunRecord& r, const std::function<void()>& afterFrame) {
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
        if (afterFrame) afterFrame();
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

std::vector<eng::GameObject*> changingParts(eng::Engine& e) {
    std::vector<eng::GameObject*> out;
    auto* level = e.findComponent<LevelInfo>();
    if (!level) return out;
    eng::GameObject& root = level->gameObject();
    for (const char* group : {"Coins", "Checkpoints", "Nitro", "Glass", "Hurdles", "Props"}) {
        eng::GameObject* g = root.findChild(group);
        if (!g) continue;
        for (eng::Transform* t : g->transform().children()) {
            out.push_back(&t->gameObject());
            // A pane's shattered pieces lie hidden under it until it breaks.
            if (group == std::string_view("Glass") && !t->children().empty())
                out.push_back(&t->children().front()->gameObject());
        }
    }
    if (eng::GameObject* burst = root.findChild("EndBurst/Burst")) out.push_back(burst);
    return out;
}

std::vector<eng::GameObject*> stuntPieces(eng::Engine& e) {
    std::vector<eng::GameObject*> out;
    for (const char* path : {"Stunts/Airplane/Plane", "Stunts/Airplane47/Plane", "Stunts/StuntMark1",
                             "Stunts/StuntMark2", "Stunts/StuntMark3", "Stunts/StuntMark4"})
        if (eng::GameObject* g = e.find(path)) out.push_back(g);
    return out;
}

namespace {
// While a stunt plays, the car's own body is hidden and a double flies the stunt in its place.
replay::PartState standIn() {
    player_Car* car = player_Car::inst.get();
    if (!car || !car->orgplayer || car->orgplayer->activeSelf()) return replay::kNoStandIn;
    replay::PartState s{true, false, eng::Vec3{0}, eng::Quat{1, 0, 0, 0}};
    for (auto* seq : {&car->stuntplayer, &car->stuntplayer2, &car->stuntplayer3, &car->stuntplayer4,
                      &car->stuntplayer5}) {
        eng::GameObject* d = *seq ? (*seq)->findChild("Double") : nullptr;
        if (!d || !d->activeInHierarchy()) continue;
        s.shown = true;
        s.position = d->transform().position();
        s.rotation = d->transform().rotation();
    }
    return s;
}

// What a second play scene in the middle of the live one borrows, given back however it ends: the
// class-wide slots, the services, the autopilot's switches and the current engine.
class Borrowed {
public:
    explicit Borrowed(eng::Engine& live) : live_(live) {}
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed() {
        services::hub() = services_;
        PlayAutopilot::engaged = pilot_;
        PlayAutopilot::novice = novice_;
        PlayAutopilot::noviceSeed = noviceSeed_;
        live_.makeCurrent();
    }

private:
    eng::Engine& live_;
    game::ClassWideKept slots_;
    services::Hub services_ = services::hub();
    bool pilot_ = PlayAutopilot::engaged, novice_ = PlayAutopilot::novice;
    std::uint32_t noviceSeed_ = PlayAutopilot::noviceSeed;
};
}  // namespace

std::variant<replay::WorldTimeline, std::string> replayWorld(eng::Engine& live, const replay::RunRecord& r) {
    std::optional<replay::WorldRecorder> world;
    PlaybackResult played;
    {
        // Given back after the re-run's scene is gone (its components clear slots as they go).
        Borrowed borrowed(live);
        // As a fresh start of the game plays it (`--replay`): the run's inputs drive, not the autopilot.
        game::resetClassWide();
        PlayAutopilot::engaged = PlayAutopilot::novice = false;
        // Made before the engine, so they outlast its scene's destruction.
        eng::Log quietLog;
        auto store = eng::Settings::open(":memory:", quietLog);
        services::SystemStoreLinks links(quietLog, true);
        services::LocalAdvertising::Config quiet;
        quiet.headless = true;
        quiet.headlessCompletes = false;  // a video of the run is watched to its end by its event
        services::LocalAdvertising ads(links, quietLog, quiet);
        eng::Engine e;
        e.setSettings(store.get());
        ads.onRewardedComplete = hooks::rewardedCallBack(e);
        services::hub() = {&ads, nullptr, &links};
        registerScenes(e);
        played = playBack(e, r, [&] {
            if (!world) world.emplace(changingParts(e), stuntPieces(e));
            // The world after the last physics step of the frame, at that step's moment of the run.
            const std::uint64_t done = RunTape::inst ? RunTape::inst->step() : 0;
            const double at = done > r.firstPose
                                  ? static_cast<double>(done - 1 - r.firstPose) * eng::Time::kFixedStep
                                  : 0.0;
            world->sample(at, standIn());
        });
    }
    if (!played.refused.empty()) return played.refused;
    if (played.partedAt) return played.line(r);
    if (!world) return std::string("the run has no frames");
    return world->take();
}

}  // namespace content
