#include "game/replay/world_timeline.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"

namespace replay {

namespace {
// A part's own picture: its mesh, or its sprite (the nitro's).
template <class F>
void eachPicture(eng::GameObject& g, F&& f) {
    if (auto* m = g.getComponent<eng::MeshRenderer>()) f(static_cast<eng::Component&>(*m));
    if (auto* s = g.getComponent<eng::Sprite>()) f(static_cast<eng::Component&>(*s));
}
}  // namespace

PartState PartState::of(eng::GameObject& g) {
    PartState s;
    s.active = g.activeSelf();
    eachPicture(g, [&](eng::Component& c) { s.shown = s.shown && c.enabled(); });
    s.position = g.transform().localPosition();
    s.rotation = g.transform().localRotation();
    return s;
}

PartState PartState::seen(eng::GameObject& g) {
    return {g.activeInHierarchy(), true, g.transform().position(), g.transform().rotation()};
}

void PartState::applyTo(eng::GameObject& g) const {
    eng::Transform& t = g.transform();
    if (t.localPosition() != position) t.setLocalPosition(position);
    if (t.localRotation() != rotation) t.setLocalRotation(rotation);
    eachPicture(g, [&](eng::Component& c) {
        if (c.enabled() != shown) c.setEnabled(shown);
    });
    if (g.activeSelf() != active) g.setActive(active);
}

PartState WorldTimeline::at(const PartTrack& track, double seconds) {
    const std::vector<PartChange>& c = track.changes;
    // A moment named in seconds may come out a hair before the physics step it names.
    seconds += 1e-6;
    auto next = std::upper_bound(c.begin(), c.end(), seconds,
                                 [](double s, const PartChange& ch) { return s < ch.seconds; });
    if (next == c.begin()) return c.front().state;
    const PartChange& from = *(next - 1);
    if (next == c.end() || next->state.active != from.state.active || next->state.shown != from.state.shown)
        return from.state;
    // Between two samples of a moving part (the recorder writes down where a still part held until it
    // moved, so this never eases over a stretch it stood still).
    const float f = static_cast<float>((seconds - from.seconds) / (next->seconds - from.seconds));
    PartState s = from.state;
    s.position = glm::mix(from.state.position, next->state.position, f);
    s.rotation = eng::nlerp(from.state.rotation, next->state.rotation, f);
    return s;
}

double WorldTimeline::lastHidden(std::size_t i) const {
    const std::vector<PartChange>& c = parts[i].changes;
    for (std::size_t k = c.size(); k-- > 1;)
        if (c[k - 1].state.active && !c[k].state.active) return c[k].seconds;
    return -1;
}

std::size_t WorldTimeline::bytes() const {
    std::size_t n = sizeof(*this) + standIn.changes.capacity() * sizeof(PartChange);
    for (const auto& p : pieces)
        n += sizeof(p) + p.name.capacity() + p.changes.capacity() * sizeof(PartChange);
    for (const auto& p : parts)
        n += sizeof(p) + p.name.capacity() + p.changes.capacity() * sizeof(PartChange);
    return n;
}

WorldRecorder::WorldRecorder(std::vector<eng::GameObject*> parts, std::vector<eng::GameObject*> pieces)
    : parts_(std::move(parts)), pieces_(std::move(pieces)) {
    out_.parts.reserve(parts_.size());
    for (eng::GameObject* g : parts_) out_.parts.push_back({g->name(), {{0, PartState::of(*g)}}});
    for (eng::GameObject* g : pieces_) out_.pieces.push_back({g->name(), {{0, PartState::seen(*g)}}});
    out_.standIn = {"stand-in", {{0, kNoStandIn}}};
}

void WorldRecorder::note(std::vector<PartChange>& c, const PartState& s, double now) const {
    if (s == c.back().state) return;
    if (c.back().seconds >= now) {
        c.back().state = s;  // changed again at the same moment of the run
        return;
    }
    // It held still since its last change: say until when, so easing starts only from there.
    if (c.back().seconds < last_ && last_ < now) c.push_back({last_, c.back().state});
    c.push_back({now, s});
}

void WorldRecorder::sample(double seconds, const PartState& standIn) {
    const double now = std::max(seconds, last_);
    for (std::size_t i = 0; i < parts_.size(); ++i)
        note(out_.parts[i].changes, PartState::of(*parts_[i]), now);
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        note(out_.pieces[i].changes, PartState::seen(*pieces_[i]), now);
    note(out_.standIn.changes, standIn, now);
    last_ = now;
}

}  // namespace replay
