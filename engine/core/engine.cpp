/*
 * Drives a scene through its life: it owns the objects, calls the component callbacks in order,
 * and runs routines, timers, destruction and scene changes around them. A new component goes from
 * onAttached through activate (Awake, OnEnable) to pendingStart_, then through runStarts to
 * startedSince_, from where phaseList merges it into the lists that the frame phases walk. The
 * flags building_ and unloading_ hold back activation while a tree is half made or being torn
 * down. Destruction during a frame only marks and deactivates; flushDestroyed frees the objects
 * near the end of tick, before a pending scene is built.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/ui/ui_pointers.h"

namespace eng {

namespace {
Engine* gCurrent = nullptr;
// A wait that lands within this of its end counts as done; keeps 120 frames of 1/60 s at 2 s.
constexpr double kTimeEpsilon = 1e-6;

/// Sets the field names of a component's handles so a missing one can be named in the log.
class NameFields : public DescriberBase {};
}  // namespace

namespace detail {
// Stores an absolute end on the clock that waitDone will compare against: a scaled wait of 2 s
// begun at time 10 ends at 12. It reads the current engine, which is why resume sets gCurrent
// before it enters a routine.
void beginWait(Routine::promise_type& p, WaitKind kind, double seconds) {
    Engine& e = Engine::current();
    p.kind = kind;
    p.frame = e.time().frameCount;
    p.until = (kind == WaitKind::Real ? e.time().unscaledTime : e.time().time) + seconds;
}
}  // namespace detail

int Random::range(int lo, int hiExclusive) {
    // An empty or reversed range gives lo without drawing a number, since the distribution needs
    // its lower bound not above its upper one. range(0, 3) yields 0, 1 or 2.
    if (hiExclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(gen_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // The distribution excludes its upper bound, so that bound is moved one float step up to bring
    // hi itself within reach.
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(gen_);
}

Engine::Engine() : pointers_(std::make_unique<UiPointers>()) { gCurrent = this; }

// The scene is unloaded in the destructor's body, while the members still exist, because OnDisable
// and OnDestroy callbacks may use the log, audio or other services. Destroying an engine that is
// not the current one leaves the slot alone.
Engine::~Engine() {
    unloadScene();
    if (gCurrent == this) gCurrent = nullptr;
}

// An engine must exist by the time this is called; the slot is null before the first one is made
// and after the current one is destroyed.
Engine& Engine::current() { return *gCurrent; }

void Engine::makeCurrent() { gCurrent = this; }

Settings& Engine::settings() {
    // Throws instead of handing out null, so ask hasSettings() first where a store is optional.
    // Inside a guarded callback the throw ends that callback and is logged.
    if (!settings_) throw std::runtime_error("no settings store is open");
    return *settings_;
}

void Engine::setTimeScale(float s) {
    // A non-finite scale becomes 1, because clamp would let a NaN through into every clock.
    // Otherwise -2 becomes 0, which freezes scaled time, and 250 becomes 100.
    time_.timeScale = std::isfinite(s) ? std::clamp(s, 0.0f, 100.0f) : 1.0f;
}

void Engine::setPhysics(std::unique_ptr<PhysicsHook> p) { physics_ = std::move(p); }

// Swapping hands over the list without copying and leaves the caller's emptied buffer in moved_
// for reuse. noted_ is reset along with it, so that the flag agrees with membership of the list.
void Engine::takeMoved(std::vector<Transform*>& out) {
    out.clear();
    out.swap(moved_);
    for (Transform* t : out) t->noted_ = false;
}

// Objects ---------------------------------------------------------------------------------------

GameObject& Engine::create(const std::string& name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *go;
    if (parent) {
        ref.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&ref.transform_);
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    // Serials rise in the order of objects_, and the binary searches in the tag lists depend on
    // that.
    ref.serial_ = ++serials_;
    objects_.push_back(std::move(go));
    return ref;
}

namespace {
constexpr const char* kUntagged = "Untagged";
bool earlier(const GameObject* a, std::uint64_t serial) { return a->serial() < serial; }
}  // namespace

// Must run while the object is alive, since it searches by serial. lower_bound only gives the
// place where the object would be, so the pointer is compared before erasing; an object that is
// not listed changes nothing.
void Engine::unlist(GameObject& g, const std::string& tag) {
    if (tag == kUntagged) return;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), g.serial(), earlier);
    if (at != list.end() && *at == &g) list.erase(at);
    if (list.empty()) tagged_.erase(it);
}

// g.tag_ must already hold the new tag. The list stays sorted by serial, so that lookups return
// the oldest object first: tagging serial 5 in a list of 3 and 9 puts it between them.
void Engine::retag(GameObject& g, const std::string& old) {
    unlist(g, old);
    if (g.tag_ == kUntagged) return;
    auto& list = tagged_[g.tag_];
    if (list.empty() || list.back()->serial() < g.serial())
        list.push_back(&g);  // the usual case: tagged right after it was made
    else
        list.insert(std::lower_bound(list.begin(), list.end(), g.serial(), earlier), &g);
}

// Works in three passes: copy the whole tree, point its inner references at the copies, then
// activate. The order matters, because a reference may name something copied later, and Awake must
// already see the final references.
GameObject& Engine::instantiate(const GameObject& source, GameObject* parent) {
    std::map<const Object*, Object*> copies;
    std::vector<GameObject*> made;
    // Saved and restored so that a call made during a scene build leaves activation to buildScene,
    // which does it once the whole scene stands.
    bool wasBuilding = building_;
    building_ = true;
    std::function<GameObject&(const GameObject&, GameObject*)> copy = [&](const GameObject& src,
                                                                          GameObject* p) -> GameObject& {
        GameObject& g = create(src.name(), p);
        made.push_back(&g);
        copies[&src] = &g;
        g.setTag(src.tag_);
        g.layer_ = src.layer_;
        g.activeSelf_ = src.activeSelf_;
        // create only took over the parent's state; a source that is switched off itself must give
        // an inactive copy even under an active parent.
        g.activeInHierarchy_ = src.activeSelf_ && (!p || p->activeInHierarchy_);
        g.transform_.localPos_ = src.transform_.localPos_;
        g.transform_.localRot_ = src.transform_.localRot_;
        g.transform_.localScale_ = src.transform_.localScale_;
        g.transform_.touch();
        for (auto& c : src.components_) {
            auto cl = c->clone();
            // A component left out here gets no entry in copies, so references to it from within
            // the tree go on naming the original.
            if (!cl) {
                log_.warn(std::string(c->className()) + " on '" + src.path() +
                          "' cannot be copied; left out");
                continue;
            }
            copies[c.get()] = cl.get();
            cl->owner_ = &g;
            Component* raw = cl.get();
            g.components_.push_back(std::move(cl));
            g.lookup_.clear();
            // The same bookkeeping as onAttached but without activation, which has to wait for the
            // remapping below.
            raw->order_ = ++attached_;
            raw->unused_ |= raw->absentCalls();
            components_.push_back(raw);  // not started yet, so in no phase list
        }
        for (auto* t : src.transform_.children_) copy(t->gameObject(), &g);
        return g;
    };
    GameObject& top = copy(source, parent);
    // Local values are relative to the source's parent, which this copy does not have, so it takes
    // the world position and rotation instead. With plain parents, a source at local x 1 below a
    // parent at x 10 gives a copy at x 11.
    if (!parent) {
        top.transform_.localPos_ = source.transform_.position();
        top.transform_.localRot_ = source.transform_.rotation();
        top.transform_.touch();
    }
    // References into the copied tree now name the copies.
    struct Remap : DescriberBase {
        std::map<const Object*, Object*>* m;
        void fix(RefBase& r) {
            // A target outside the copied tree is not in the map and keeps its reference, so
            // copies share such targets with the source.
            if (auto it = m->find(r.object()); it != m->end()) r.reset(it->second);
        }
        void ref(const char*, RefBase& r) override { fix(r); }
        void refs(const char*, const RefList& l) override {
            for (std::size_t i = 0; i < l.size(); ++i) fix(l.at(i));
        }
    } remap;
    remap.m = &copies;
    for (auto* g : made)
        for (auto& c : g->components_) c->describe(remap);
    building_ = wasBuilding;
    // Components are walked by index because Awake may add more to the same object. Those were
    // activated on attaching already, and a second activate does nothing to them.
    if (!building_)
        for (auto* g : made)
            if (g->activeInHierarchy_)
                for (std::size_t i = 0; i < g->components_.size(); ++i) activate(*g->components_[i]);
    return top;
}

// destroyPending_ is set before onActiveChanged, whose walk then finds this object and everything
// below it inactive. OnDisable therefore runs at once, while the memory stays until
// flushDestroyed. A second call for the same object returns early.
void Engine::destroy(GameObject& go) {
    if (go.destroyPending_) return;
    go.destroyPending_ = true;
    toDestroy_.push_back(&go);
    onActiveChanged(go);
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    // Untagged objects are not indexed, so this case has to search the whole scene.
    if (tag == kUntagged) {
        for (auto& o : objects_)
            if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
        return nullptr;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (tag == kUntagged) {
        for (auto& o : objects_)
            if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
        return out;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

GameObject* Engine::find(const std::string& nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        for (auto& o : objects_)
            if (o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
        return nullptr;
    }
    std::string head = nameOrPath.substr(0, slash);
    // "A/B/C" looks for "B/C" below a root named "A". Several roots may share the name, so a miss
    // below one goes on to the next.
    for (auto& o : objects_)
        if (!o->parent() && !o->destroyPending_ && o->name_ == head)
            if (auto* r = o->findChild(nameOrPath.substr(slash + 1))) return r;
    return nullptr;
}

// Lifecycle -------------------------------------------------------------------------------------

void Engine::describeOnce(Component& c) {
    if (c.described_) return;
    c.described_ = true;
    NameFields n;
    c.describe(n);
}

// Attaching activates at once only in a running scene and on an active object. Otherwise
// buildScene, instantiate or onActiveChanged calls activate later.
void Engine::onAttached(Component& c) {
    c.order_ = ++attached_;
    c.unused_ |= c.absentCalls();
    components_.push_back(&c);  // not started yet, so in no phase list
    if (building_ || unloading_ || !c.owner_->activeInHierarchy_) return;
    activate(c);
}

// Can be called repeatedly: awoken_ and enableCalled_ let each callback through only when it is
// due. Awake runs once, even for a disabled component, while OnEnable also needs the component
// enabled and its object active. Both are tested after Awake, which may have changed them.
void Engine::activate(Component& c) {
    // Done before Awake, so that a missing reference met there can already be logged by its field
    // name.
    describeOnce(c);
    if (!c.awoken_) {
        c.awoken_ = true;
        guard(&c, "Awake", [&] { c.awake(); });
    }
    if (c.enabled_ && !c.enableCalled_ && c.owner_->activeInHierarchy_) {
        c.enableCalled_ = true;
        guard(&c, "OnEnable", [&] { c.onEnable(); });
        if (!c.started_) pendingStart_.push_back(&c);
    }
}

void Engine::deactivate(Component& c) {
    // enableCalled_ pairs each OnDisable with an earlier OnEnable, and is cleared before the
    // callback so that a nested call cannot run it twice.
    if (c.enableCalled_ && !c.isActiveAndEnabled()) {
        c.enableCalled_ = false;
        guard(&c, "OnDisable", [&] { c.onDisable(); });
    }
}

// Settles the activeInHierarchy_ flags of the whole subtree first and only then runs callbacks, so
// that no callback sees a half-updated tree. An object counts as active only if it, its parent
// chain and its destroy mark all allow it; a child switched on below an inactive parent stays
// inactive.
void Engine::onActiveChanged(GameObject& go) {
    std::vector<GameObject*> changed;
    std::function<void(GameObject&, bool)> walk = [&](GameObject& g, bool parentActive) {
        bool now = g.activeSelf_ && parentActive && !g.destroyPending_;
        if (now != g.activeInHierarchy_) {
            g.activeInHierarchy_ = now;
            changed.push_back(&g);
        }
        for (auto* t : g.transform_.children_) walk(t->gameObject(), now);
    };
    walk(go, go.parent() ? go.parent()->activeInHierarchy_ : true);
    if (building_ || unloading_) return;
    for (GameObject* g : changed) {
        // Read again instead of remembered from the walk, as an earlier callback in this loop may
        // have flipped the object back.
        if (g->activeInHierarchy_) {
            for (std::size_t i = 0; i < g->components_.size(); ++i) activate(*g->components_[i]);
        } else {
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                Component& c = *g->components_[i];
                // Routines end when their object goes inactive, whereas disabling just the
                // component leaves them running. Timers are not touched in either case.
                stopRoutines(c);
                deactivate(c);
            }
        }
    }
}

void Engine::onEnabledChanged(Component& c) {
    if (building_ || unloading_) return;
    if (c.isActiveAndEnabled())
        activate(c);
    else
        deactivate(c);
}

// Rethrows the stored exception to sort it by type. A missing reference is logged once per
// component and field until the scene is unloaded, since a callback such as Update would otherwise
// repeat it every frame; other errors are logged each time.
void Engine::reportError(Component* c, const char* what, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const MissingReference& e) {
        auto key = std::make_pair(static_cast<const void*>(c), e.field());
        if (!missingLogged_[key]) {
            missingLogged_[key] = true;
            std::string who =
                c ? std::string(c->className()) + " on '" + c->gameObject().path() + "'" : "engine";
            log_.warn("MissingReferenceException: the field '" + e.field() + "' of " + who +
                      " is not set (in " + what + ")");
        }
    } catch (const std::exception& e) {
        std::string who = c ? std::string(c->className()) : "engine";
        log_.warn("Exception in " + who + "." + what + ": " + e.what());
    } catch (...) {
        log_.warn(std::string("Unknown exception in ") + (c ? c->className() : "engine") + "." + what);
    }
}

// Routines and delayed calls --------------------------------------------------------------------

void Engine::startRoutine(Component& owner, Routine r) {
    if (unloading_ || !owner.owner_->activeInHierarchy_) {
        log_.warn("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                  "' is inactive!");
        return;
    }
    // From here the entry owns the coroutine handle and must destroy it. Each entry has its own
    // allocation, so ref stays valid if the routine starts another one and routines_ grows.
    auto e = std::make_unique<RoutineEntry>(RoutineEntry{&owner, owner.token(), r.release()});
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    // The routine runs up to its first wait right away, inside this call.
    resume(ref);
}

// Destroying a coroutine while it executes is undefined, so stopRoutines, called from within the
// routine, only sets dead; the handle is destroyed here once control is back. It is then emptied,
// so that unloadScene does not destroy it again.
void Engine::resume(RoutineEntry& e) {
    Engine* prev = gCurrent;
    gCurrent = this;
    e.running = true;
    e.h.resume();
    e.running = false;
    gCurrent = prev;
    if (auto err = e.h.promise().error) {
        e.h.promise().error = nullptr;
        // Rethrown inside guard so that the error is logged under the owner's name like one from
        // any other callback.
        guard(e.owner, "routine", [&] { std::rethrow_exception(err); });
        e.dead = true;
    }
    if (e.h.done() || e.dead) {
        e.h.destroy();
        e.h = {};
        e.dead = true;
    }
}

void Engine::stopRoutines(Component& owner) {
    for (auto& e : routines_) {
        if (e->owner != &owner || e->dead) continue;
        e->dead = true;
        if (!e->running) {
            e->h.destroy();
            e->h = {};
        }
    }
}

bool Engine::waitDone(const Routine::promise_type& p) const {
    // Every wait lasts into a later frame, even one of 0 seconds: begun in frame 7, it can end in
    // frame 8 at the earliest. Without this a routine begun in Update could move on twice in one
    // frame.
    if (time_.frameCount <= p.frame) return false;
    switch (p.kind) {
        case WaitKind::Scaled:
            return time_.time >= p.until - kTimeEpsilon;
        case WaitKind::Real:
            return time_.unscaledTime >= p.until - kTimeEpsilon;
        default:
            return true;
    }
}

void Engine::runRoutines() {
    // Walks a snapshot, because a resumed routine may start others and make routines_ reallocate.
    // The new ones have run to their first wait already and are looked at from the next frame on.
    std::vector<RoutineEntry*> snap;
    snap.reserve(routines_.size());
    for (auto& e : routines_) snap.push_back(e.get());
    for (RoutineEntry* e : snap) {
        if (e->dead) continue;
        // The owner is gone, so e->owner must not be used any more; the token is what tells.
        if (!e->ownerToken.alive()) {
            e->dead = true;
            e->h.destroy();
            e->h = {};
            continue;
        }
        if (waitDone(e->h.promise())) resume(*e);
    }
    std::erase_if(routines_, [](auto& e) { return e->dead && !e->running; });
}

// The due time is on the scaled clock, so timers stand still at time scale 0. The frame number
// keeps a timer with no delay from firing in the frame that added it.
void Engine::addTimer(Component& owner, const std::string& method, double delay, double rate,
                      std::function<void()> fn) {
    if (unloading_) return;
    timers_.push_back(std::make_unique<Timer>(
        Timer{&owner, owner.token(), method, time_.time + delay, rate, time_.frameCount, std::move(fn)}));
}

// A null method cancels all timers of the owner. Timers are only marked, so a timer's callback can
// cancel itself while runTimers is walking.
void Engine::cancelTimers(Component& owner, const std::string* method) {
    for (auto& t : timers_)
        if (t->owner == &owner && (!method || t->method == *method)) t->dead = true;
}

bool Engine::hasTimer(const Component& owner, const std::string& method) const {
    for (auto& t : timers_)
        if (t->owner == &owner && !t->dead && t->method == method) return true;
    return false;
}

void Engine::runTimers() {
    std::vector<Timer*> snap;
    snap.reserve(timers_.size());
    for (auto& t : timers_) snap.push_back(t.get());
    for (Timer* t : snap) {
        if (t->dead) continue;
        if (!t->ownerToken.alive()) {
            t->dead = true;
            continue;
        }
        if (time_.frameCount <= t->frame || time_.time < t->due - kTimeEpsilon) continue;
        // Rescheduled before the call, so that a cancel inside the callback holds and hasTimer no
        // longer counts a one-shot. The rate is added to the due time and not to the present, so
        // repeats do not drift. A late timer fires once per frame until it catches up: due at 1.0
        // with rate 0.1 and time 1.35, it is next due at 1.1.
        if (t->rate > 0)
            t->due += t->rate;
        else
            t->dead = true;
        auto fn = t->fn;
        guard(t->owner, t->method.c_str(), fn);
    }
    std::erase_if(timers_, [](auto& t) { return t->dead; });
}

// Frame loop ------------------------------------------------------------------------------------

const std::vector<Component*>& Engine::phaseList(std::uint8_t unusedBit) {
    // Bit i of unused_ belongs to phases_[i], so unusedBit must have exactly one bit set: 4 picks
    // list 2.
    if (phasesDirty_) {
        for (auto& l : phases_) l.clear();
        // Only started components are ever called; the many that never woke (inactive level
        // tracks) stay out of the walk.
        for (Component* c : components_)
            if (c->started_)
                for (int i = 0; i < kPhases; ++i)
                    if (!(c->unused_ & (1u << i))) phases_[i].push_back(c);
        phasesDirty_ = false;
        startedSince_.clear();
    } else if (!startedSince_.empty()) {
        // Started since the lists were made: merged into their places, all at once (Select starts
        // a thousand, most of them before the list's last; one by one that was a move of the tail
        // each).
        auto before = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
        // Components start in the order they were enabled, which may differ from attach order, and
        // the merge needs both halves sorted.
        std::sort(startedSince_.begin(), startedSince_.end(), before);
        for (int i = 0; i < kPhases; ++i) {
            auto& l = phases_[i];
            const auto old = static_cast<std::ptrdiff_t>(l.size());
            for (Component* c : startedSince_)
                if (!(c->unused_ & (1u << i))) l.push_back(c);
            // Old orders 2, 5, 9 followed by new 3, 7 are merged into 2, 3, 5, 7, 9. If the first
            // new one already comes after the last old one, nothing has to move. The bounds checks
            // keep l[old - 1] and l[old] valid.
            if (old > 0 && old < static_cast<std::ptrdiff_t>(l.size()) && before(l[old], l[old - 1]))
                std::inplace_merge(l.begin(), l.begin() + old, l.end(), before);
        }
        startedSince_.clear();
    }
    return phases_[std::countr_zero(unusedBit)];
}

void Engine::dropIdle(std::uint8_t unusedBit) {
    std::erase_if(phases_[std::countr_zero(unusedBit)],
                  [&](Component* c) { return (c->unused_ & unusedBit) != 0; });
}

void Engine::runPhase(void (Component::*fn)(), std::uint8_t unusedBit, const char* what) {
    // No copy: callbacks may add components (they join once started, at a later phase) or mark
    // them destroyed (freed only at the end of the frame), neither of which touches this list.
    const std::vector<Component*>& list = phaseList(unusedBit);
    // A component found to do nothing in this phase (its call was the base one) leaves the list
    // once the walk is over.
    bool idle = false;
    // The state is tested for each component as its turn comes, because an earlier callback of
    // this walk may have disabled or destroyed it.
    for (Component* c : list)
        if (c->started_ && !(c->unused_ & unusedBit) && c->isActiveAndEnabled()) {
            guard(c, what, [&] { (c->*fn)(); });
            idle |= (c->unused_ & unusedBit) != 0;
        }
    if (idle && !phasesDirty_) dropIdle(unusedBit);  // (a rebuild is due anyway otherwise)
}

// Components enabled by a Start callback join the emptied queue and wait for the next frame. One
// that is inactive now is dropped, and activate queues it again when it is enabled. started_ is
// set before the call, so a Start that throws is not repeated.
void Engine::runStarts() {
    std::vector<Component*> snap;
    snap.swap(pendingStart_);
    for (Component* c : snap) {
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        startedSince_.push_back(c);
        guard(c, "Start", [&] { c->start(); });
    }
}

void Engine::tick(double realDt) {
    gCurrent = this;
    if (tap_) tap_->frameStarting(realDt);
    // A non-finite step counts as 0, and a hitch of 1 s is cut to 1/3 s, which also bounds the
    // number of physics steps below.
    double u = std::clamp(std::isfinite(realDt) ? realDt : 0.0, 0.0, Time::kMaxDelta);
    double scaled = u * time_.timeScale;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(u);
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    time_.unscaledTime += u;
    input_.beginFrame();

    fixedAccumulator_ += scaled;
    // With frames of 1/60 s the first gathers 0.0167 s and takes no step; the second reaches
    // 0.0333 s, takes one and carries 0.0133 s over. The small tolerance accepts a sum that
    // rounding left just short of a full step.
    while (fixedAccumulator_ >= Time::kFixedStep - 1e-9) {
        fixedAccumulator_ -= Time::kFixedStep;
        time_.fixedTime += Time::kFixedStep;
        time_.inFixedStep = true;
        // Fixed updates see the fixed step as deltaTime; the frame's own value is put back for
        // Update and the later phases.
        float frameDelta = time_.deltaTime;
        time_.deltaTime = static_cast<float>(Time::kFixedStep);
        if (tap_) tap_->fixedStepStarting();
        runPhase(&Component::fixedUpdate, Component::kNoFixedUpdate, "FixedUpdate");
        if (physics_) physics_->step(static_cast<float>(Time::kFixedStep));
        if (tap_) tap_->fixedStepDone();
        time_.deltaTime = frameDelta;
        time_.inFixedStep = false;
    }

    // Comes before the Update phase, so a component gets its first Update in the same frame as
    // Start, but FixedUpdate only from the next frame.
    runStarts();
    runPhase(&Component::update, Component::kNoUpdate, "Update");
    runRoutines();
    runTimers();
    runPhase(&Component::lateUpdate, Component::kNoLateUpdate, "LateUpdate");
    // Audio is given the real clock, which keeps moving at time scale 0.
    audio_.update(time_.unscaledTime);
    if (drawHook) drawHook();
    gui_->beginFrame();
    {
        // Same walk as runPhase, written out because onGui takes an argument.
        const std::vector<Component*>& list = phaseList(Component::kNoGui);
        bool idle = false;
        for (Component* c : list)
            if (c->started_ && !(c->unused_ & Component::kNoGui) && c->isActiveAndEnabled()) {
                guard(c, "OnGUI", [&] { c->onGui(*gui_); });
                idle |= (c->unused_ & Component::kNoGui) != 0;
            }
        if (idle && !phasesDirty_) dropIdle(Component::kNoGui);
    }
    flushDestroyed();
    if (!pendingScene_.empty()) {
        std::string name;
        // Taken out before building, so that a loadScene call made by the new scene is kept for
        // the next frame.
        name.swap(pendingScene_);
        buildScene(name);
    }
}

void Engine::advance(double seconds, double dt) {
    // Rounded, because a quotient just under a whole number would lose a frame if cut off: 2 s at
    // 1/60 s gives 120 frames. dt must not be 0.
    auto n = std::llround(seconds / dt);
    for (long long i = 0; i < n && !quit_; ++i) tick(dt);
}

// Scenes ----------------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log_.warn("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // The last request in a frame wins; an unregistered name leaves an earlier request in place.
    pendingScene_ = name;
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        log_.warn("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    buildScene(name);
}

void Engine::buildScene(const std::string& name) {
    unloadScene();
    sceneName_ = name;
    ++sceneLoads_;
    // Holds Awake and OnEnable back until the builder is done, so that they can find every object
    // of the scene whatever the order of creation. If the builder throws a standard exception,
    // what it had made stays and is activated.
    building_ = true;
    try {
        scenes_[name](*this);
    } catch (const std::exception& e) {
        log_.warn("Scene '" + name + "' failed to build: " + e.what());
    }
    building_ = false;
    // By index with the size read anew, because Awake may create objects and make the vector
    // reallocate.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& g = *objects_[i];
        if (!g.activeInHierarchy_) continue;
        for (std::size_t k = 0; k < g.components_.size(); ++k) activate(*g.components_[k]);
    }
}

void Engine::unloadScene() {
    // While this is set, newly attached components are not activated and new routines and timers
    // are refused, so callbacks cannot start work in a scene that is going away.
    unloading_ = true;
    for (Component* c : components_)
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            guard(c, "OnDisable", [&] { c->onDisable(); });
        }
    // A second pass, so that every OnDisable has run before the first OnDestroy, with all objects
    // still allocated.
    for (Component* c : components_)
        if (c->awoken_) guard(c, "OnDestroy", [&] { c->onDestroy(); });
    // Finished or stopped routines have an empty handle and are skipped.
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    routines_.clear();
    timers_.clear();
    pendingStart_.clear();
    components_.clear();
    phasesDirty_ = true;
    toDestroy_.clear();
    tagged_.clear();
    objects_.clear();
    if (physics_) physics_->clear();
    missingLogged_.clear();
    unloading_ = false;
}

void Engine::flushDestroyed() {
    // Repeats because an OnDestroy callback may destroy further objects, which land in the emptied
    // toDestroy_ and are handled in another round.
    while (!toDestroy_.empty()) {
        std::vector<GameObject*> roots;
        roots.swap(toDestroy_);
        // The dying are marked on themselves: the passes below look at every component and
        // object of the scene, once for each coin effect that ends.
        std::vector<GameObject*> order;
        std::function<void(GameObject*)> collect = [&](GameObject* g) {
            // An object marked together with its parent is reached twice, once as a root and once
            // as a child, but must be listed only once.
            if (g->dying_) return;
            g->dying_ = true;
            order.push_back(g);
            for (auto* t : g->transform_.children_) collect(&t->gameObject());
        };
        for (auto* r : roots) collect(r);
        for (GameObject* g : order)
            for (auto& c : g->components_) {
                stopRoutines(*c);
                cancelTimers(*c, nullptr);
                if (c->awoken_) guard(c.get(), "OnDestroy", [&] { c->onDestroy(); });
            }
        for (GameObject* g : order) {
            // Only a surviving parent has to forget the child; a dying one goes in the same round.
            Transform* p = g->transform_.parent_;
            if (p && !p->gameObject().dying_) std::erase(p->children_, &g->transform_);
        }
        auto gone = [](Component* c) { return c->owner_->dying_; };
        // The raw pointer lists are purged before objects_ frees anything, since the test reads
        // each component's owner.
        std::erase_if(components_, gone);
        // The phase lists lose the same components and keep their order: what a rebuild would give.
        if (!phasesDirty_)
            for (auto& l : phases_) std::erase_if(l, gone);
        std::erase_if(startedSince_, gone);
        std::erase_if(pendingStart_, gone);
        for (GameObject* g : order) unlist(*g, g->tag_);
        std::erase_if(objects_, [](auto& o) { return o->dying_; });
    }
}

void Engine::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (tap_) tap_->focusChanged(focused);
    // A copy is walked because a callback may attach components and change components_.
    std::vector<Component*> snap = components_;
    for (Component* c : snap)
        if (c->isActiveAndEnabled()) guard(c, "OnApplicationFocus", [&] { c->onApplicationFocus(focused); });
}

void Engine::quit() {
    if (quit_) return;
    // Set first, so that quit() called from a callback returns at once. The current frame still
    // runs to its end; advance checks the flag before each further one.
    quit_ = true;
    std::vector<Component*> snap = components_;
    for (Component* c : snap)
        if (c->isActiveAndEnabled()) guard(c, "OnApplicationQuit", [&] { c->onApplicationQuit(); });
}

}  // namespace eng
