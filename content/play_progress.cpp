#include "content/play_progress.h"

#include <algorithm>

#include "content/levels.h"
#include "game/play/zire_play_ui.h"

namespace content {

void LevelProgress::describe(eng::Describer& d) {
    d.field("play", play);
    d.field("metres", metres);
}

// The track object the layout activated; it does not change during a level run.
const LevelInfo* LevelProgress::level() {
    if (info_) return info_.get();
    for (const auto* list : {&play->levels, &play->levels2, &play->levels3})
        for (const auto& t : *list)
            if (t && t->activeSelf()) {
                info_ = t->getComponent<LevelInfo>();
                return info_.get();
            }
    return nullptr;
}

void LevelProgress::update() {
    const LevelInfo* l = level();
    // Only the vehicle in play is active; look again when it changes (the garage swaps models).
    if (!car_ || !car_->activeInHierarchy()) car_ = engine().findWithTag("Player");
    eng::GameObject* car = car_.get();
    if (!l || !car || l->line.size() < 2) return;
    if (startOf_.size() + 1 != l->line.size()) {
        startOf_.clear();
        length_.clear();
        float at = 0;
        for (std::size_t i = 0; i + 1 < l->line.size(); ++i) {
            startOf_.push_back(at);
            length_.push_back(glm::distance(l->line[i], l->line[i + 1]));
            at += length_.back();
        }
    }
    const eng::Vec3 p = car->transform().position();
    // The nearest segment within a short window ahead of or behind the last one.
    std::size_t lo = segment_ > 3 ? segment_ - 3 : 0, hi = std::min(l->line.size() - 1, segment_ + 12);
    float best = 1e30f, along = 0;
    for (std::size_t i = lo; i < hi; ++i) {
        eng::Vec3 a = l->line[i], b = l->line[i + 1], ab = b - a;
        float len = length_[i];
        float t = len > 0 ? eng::clampf(glm::dot(p - a, ab) / (len * len), 0, 1) : 0;
        float d = glm::distance(p, a + ab * t);
        if (d < best) best = d, along = startOf_[i] + t * len, segment_ = i;
    }
    // A driving line of many far-apart points can add up past what an int holds.
    metres = static_cast<int>(std::min(along, 1e9f));
}

}  // namespace content
