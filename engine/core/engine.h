#pragma once
// The runtime: the current scene's objects, the frame loop, time, routines and delayed calls,
// scenes by name, and the shared services every component reaches (log, input, audio, settings).
//
// Frame order (tick):
//   input.beginFrame
//   fixed steps, as many as scaled time has accumulated, 0.02 s each:
//       fixedUpdate, physics step, contacts
//   pending start()
//   update()
//   routines and delayed calls that are due
//   lateUpdate()
//   draw, then onGui()
//   destruction of objects marked during the frame
//   deferred scene load (the old scene's objects are destroyed first)
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/gui.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/run_tap.h"

namespace eng {

class Camera;
class Settings;
class UiPointers;

struct Time {
    static constexpr double kFixedStep = 0.02;      ///< s of scaled time per physics step
    static constexpr double kMaxDelta = 1.0 / 3.0;  ///< s, cap of one frame's step
    float timeScale = 1.0f;
    float deltaTime = 0;          ///< s, this frame's real step × scale (fixedStep inside fixedUpdate)
    float unscaledDeltaTime = 0;  ///< s, this frame's real step
    double time = 0;              ///< s of scaled time since start
    double unscaledTime = 0;      ///< s of real time since start
    double fixedTime = 0;         ///< s of scaled time at the current physics step
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Random whole numbers with the upper bound excluded; seedable for repeatable runs.
class Random {
public:
    void seed(std::uint32_t s) { gen_.seed(s); }
    int range(int lo, int hiExclusive);
    float range(float lo, float hi);  ///< both bounds included
private:
    std::mt19937 gen_{12345u};
};

/// The physics world plugs in here; the engine only steps it and clears it with the scene.
class PhysicsHook {
public:
    virtual ~PhysicsHook() = default;
    virtual void step(float dt) = 0;  ///< one fixed step, contacts delivered inside
    virtual void clear() = 0;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine whose frame is running (or the last one made); what routines and statics use.
    static Engine& current();
    /// Makes this the current engine again: a second engine made and run inside one of this
    /// engine's callbacks (a replay played headless) leaves the current slot to the last one made.
    void makeCurrent();

    // Objects ---------------------------------------------------------------------------------
    GameObject& create(const std::string& name, GameObject* parent = nullptr);
    /// A copy of `source` and everything below it; references into the copied tree point at the copies.
    GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr);
    /// Marks for destruction at the end of the frame (deactivated at once).
    void destroy(GameObject& go);
    /// First active object with this tag, or null.
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    /// First active object with this name, or the object at this slash path (active or not).
    GameObject* find(const std::string& nameOrPath) const;
    /// Every live object of the scene in creation order (active or not).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// The cameras that are active and enabled, in their objects' creation order. Cameras keep it
    /// themselves (on enable and disable), so finding the main camera every frame walks a handful
    /// of entries instead of the scene's components.
    std::vector<Camera*>& liveCameras() { return cameras_; }
    /// Every live component of the scene in creation order; do not hold it across a frame.
    const std::vector<Component*>& components() const { return components_; }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto* c : components_)
            if (auto* p = dynamic_cast<T*>(c);
                p && c->alive() && (includeInactive || c->isActiveAndEnabled()))
                return p;
        return nullptr;
    }

    // Scenes ------------------------------------------------------------------------------------
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    /// Takes effect at the end of the current frame.
    void loadScene(const std::string& name);
    /// Unloads and builds at once; for start-up and tests outside a frame.
    void loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    void quit();
    bool quitRequested() const { return quit_; }
    /// The platform reports window focus here; active components hear of each change.
    void setFocused(bool focused);
    bool focused() const { return focused_; }

    // Frame loop --------------------------------------------------------------------------------
    /// One frame of `realDt` seconds of real time.
    void tick(double realDt);
    /// Frames of `dt` until `seconds` of real time have passed.
    void advance(double seconds, double dt = 1.0 / 60.0);
    std::function<void()> drawHook;  ///< windowed build draws the scene here
    /// Frames are drawn (a window is open): work that only shapes the picture is done only then.
    bool drawsFrames() const { return static_cast<bool>(drawHook); }
    /// The replay recorder or player listening to this run; null for none.
    void setRunTap(RunTap* t) { tap_ = t; }
    RunTap* runTap() const { return tap_; }
    /// Scaled time gathered towards the next physics step; a replay starts from the recorded one.
    double fixedCarry() const { return fixedAccumulator_; }
    void setFixedCarry(double s) { fixedAccumulator_ = s; }

    // Shared services -----------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float s);
    Log& log() { return log_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    AudioSystem& audio() { return audio_; }
    Settings& settings();
    bool hasSettings() const { return settings_ != nullptr; }
    /// True while the scene is being left: its components are switched off and destroyed.
    bool unloading() const { return unloading_; }
    void setSettings(Settings* s) { settings_ = s; }
    Gui& gui() { return *gui_; }
    void setGui(Gui* g) { gui_ = g ? g : &recordingGui_; }
    RecordingGui& recordingGui() { return recordingGui_; }
    /// The mouse and the fingers on the widgets.
    UiPointers& pointers() { return *pointers_; }
    PhysicsHook* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsHook> p);
    /// The transforms that changed since the last call and are watched or have a watched one
    /// below them (Transform::watch), each once, into `out` (emptied first).
    void takeMoved(std::vector<Transform*>& out);

    // Used by components; game code calls the Component methods instead -------------------------
    void startRoutine(Component& owner, Routine r);
    void stopRoutines(Component& owner);
    void addTimer(Component& owner, const std::string& method, double delay, double rate,
                  std::function<void()> fn);
    void cancelTimers(Component& owner, const std::string* method);
    bool hasTimer(const Component& owner, const std::string& method) const;
    /// Runs `fn` as one callback of `c`: a missing reference or other error is logged and stops only this.
    template <class F>
    void guard(Component* c, const char* what, F&& fn) {
        try {
            fn();
        } catch (...) {
            reportError(c, what, std::current_exception());
        }
    }
    /// Runs the callbacks of every component of `go` (and its rigid body's object, for contacts).
    void onActiveChanged(GameObject& go);
    void onEnabledChanged(Component& c);
    void onAttached(Component& c);

private:
    struct RoutineEntry {
        Component* owner;
        TokenPtr ownerToken;
        Routine::Handle h;
        bool running = false;
        bool dead = false;
    };
    struct Timer {
        Component* owner;
        TokenPtr ownerToken;
        std::string method;
        double due;
        double rate;  ///< <=0: once
        std::uint64_t frame;
        std::function<void()> fn;
        bool dead = false;
    };

    void unloadScene();
    void buildScene(const std::string& name);
    void activate(Component& c);
    void deactivate(Component& c);
    void reportError(Component* c, const char* what, std::exception_ptr error);
    void runPhase(void (Component::*fn)(), std::uint8_t unusedBit, const char* what);
    /// Components that may still want the phase of this bit; rebuilt when the scene changes.
    const std::vector<Component*>& phaseList(std::uint8_t unusedBit);
    void runStarts();
    void runRoutines();
    void runTimers();
    void resume(RoutineEntry& e);
    void flushDestroyed();
    bool waitDone(const Routine::promise_type& p) const;
    void describeOnce(Component& c);
    friend class GameObject;
    friend class Transform;
    /// Keeps tagged_ true after `g`'s tag changed from `old`.
    void retag(GameObject& g, const std::string& old);
    void unlist(GameObject& g, const std::string& tag);

    Time time_;
    Log log_;
    Input input_;
    Random random_;
    AudioSystem audio_;
    Settings* settings_ = nullptr;
    RecordingGui recordingGui_{1280, 720};
    Gui* gui_ = &recordingGui_;
    std::unique_ptr<PhysicsHook> physics_;
    std::unique_ptr<UiPointers> pointers_;
    std::vector<Transform*> moved_;  // before objects_: a transform leaves it as it is destroyed

    std::vector<Camera*> cameras_;  // before objects_: the cameras leave it as they are destroyed
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t serials_ = 0;
    // Objects by tag in creation order (the order of objects_), for the lookups by tag that game
    // code makes every frame in scenes of thousands of objects. "Untagged" is not kept.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    static constexpr int kPhases = 4;
    // Per phase, the started components that do something in it, in attach order. Rebuilt when a
    // component leaves; components that start join at the next phase in their place.
    std::array<std::vector<Component*>, kPhases> phases_;
    bool phasesDirty_ = true;
    std::vector<Component*> startedSince_;
    void dropIdle(std::uint8_t unusedBit);
    std::uint64_t attached_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<GameObject*> toDestroy_;
    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::pair<const void*, std::string>, bool> missingLogged_;
    std::string sceneName_;
    std::string pendingScene_;
    bool building_ = false;
    bool unloading_ = false;
    bool quit_ = false;
    bool focused_ = true;
    double fixedAccumulator_ = 0;
    RunTap* tap_ = nullptr;
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace eng
