#pragma once
// What the renderer draws, as plain components: meshes made in code, cameras, the sun, camera-facing
// pictures and particle bursts. Headless runs keep them as data.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/graphics/animation.h"

namespace eng {

class Engine;

enum class MeshKind { Box, Ramp, Cylinder, Sphere, Plane, Torus };

/// A unit mesh (1 x 1 x 1 around the origin; a ramp rises from -z to +z) scaled by the transform,
/// or a model made in a modelling tool.
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr const char* kName = "MeshRenderer";
    MeshKind mesh = MeshKind::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};  ///< a model's own colours are tinted by it
    bool castShadows = true;
    float emissive = 0;  ///< 0..1, glows without light (lamps, flames)
    /// A model's name ("car_07": the file assets/models/car_07.glb), drawn in place of `mesh` with
    /// all its parts, materials and textures; empty: the unit mesh. A model that cannot be read is
    /// drawn as `mesh` (its file named in the log, once).
    std::string model;
    /// A picture laid over the unit mesh ("asphalt": assets/textures/asphalt.png); empty: none.
    std::string texture;
    /// Metres of the object per repeat of `texture` along each face, so a long road box keeps
    /// square texels; 0: the mesh's own coordinates (one repeat per face of a unit mesh, a model's
    /// own).
    float textureScale = 0;
    void describe(Describer& d) override { d.field("emissive", emissive); }
};

class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* kName = "Camera";
    float fieldOfView = 60;  ///< degrees, vertical
    float nearClip = 0.3f, farClip = 2000;
    void describe(Describer& d) override { d.field("fieldOfView", fieldOfView); }
    /// The camera the scene is seen through: the first active one tagged "MainCamera", else the
    /// first active camera; null when there is none. Walks the engine's live cameras only.
    static Camera* main(Engine& e);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~Camera() override;

private:
    void unlist();
    // The engine whose live cameras hold this one; a copy (an instantiated template) starts unlisted.
    struct Listing {
        Engine* engine = nullptr;
        Listing() = default;
        Listing(const Listing&) {}
        Listing& operator=(const Listing&) { return *this; }
    } listed_;
};

/// The sun, and the sky it lights: the sky fades from `horizon` (also the colour of distant fog) up
/// to `zenith`, with clouds drifting across it and the sun's disc where the light comes from.
class Light : public Behaviour<Light> {
public:
    static constexpr const char* kName = "Light";
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Color zenith{0.18f, 0.42f, 0.85f, 1};
    Color horizon{0.72f, 0.80f, 0.88f, 1};
    float cloudCover = 0.35f;                ///< 0 a clear sky .. 1 overcast
    Color cloudColor{1, 1, 1, 1};            ///< lit side; the shaded side is darker
    float cloudSpeed = 4;                    ///< m/s the clouds drift along +x
    float sunDiscSize = 2.5f;                ///< degrees across; 0 no disc
    Color sunDiscColor{1, 0.96f, 0.82f, 1};  ///< a night's moon is a pale, small disc
};

/// A picture that always faces the camera (pickup icons).
class Sprite : public Behaviour<Sprite> {
public:
    static constexpr const char* kName = "Sprite";
    std::string picture;  ///< named picture: "nitro", "coin", ...
    Color color{1, 1, 1, 1};
    float size = 1;  ///< m
};

/// How a particle is drawn: a soft round puff blended over what is behind it (dust, smoke), a glow
/// added to it (fire, sparks), or a four-pointed glint (a pickup's sparkle).
enum class ParticleLook { Soft, Glow, Sparkle };

/// A short burst of particles, shown when its object becomes active.
class ParticleBurst : public Behaviour<ParticleBurst> {
public:
    static constexpr const char* kName = "ParticleBurst";
    ParticleLook look = ParticleLook::Soft;
    Color color{1, 0.8f, 0.2f, 1};
    int count = 60;
    float duration = 1.5f;                   ///< s
    float speed = 8;                         ///< m/s
    float gravity = 9.8f;                    ///< m/s² downwards; below 0 the particles rise (flames, smoke)
    float startSize = 0.4f, endSize = 0.1f;  ///< m, a particle's size at the start and at the end
    /// Stays where it began while its object moves on (a blast on a car thrown back).
    bool stayWhereStarted = false;
    double startedAt = -1;      ///< s of real time; set when it becomes active
    Vec3 startedFrom{0, 0, 0};  ///< world position when it became active
    void onEnable() override;
};

/// Gives off particles from its object's position along its forward axis: `rate` a second while it
/// is active (an exhaust flame, skid dust) and `burst(n)` at once (landing dust, hurdle sparks). Only
/// a window draws them, from a fixed pool of its own; headless runs keep these fields and nothing
/// else, so an emitter costs a driving frame nothing.
class ParticleEmitter : public Behaviour<ParticleEmitter> {
public:
    static constexpr const char* kName = "ParticleEmitter";
    static constexpr int kMaxPending = 256;  ///< bursts asked for between two drawn frames, at most
    ParticleLook look = ParticleLook::Soft;
    Color color{1, 1, 1, 1};                 ///< at birth
    Color endColor{1, 1, 1, 0};              ///< at the end of a particle's life
    float rate = 0;                          ///< particles per s while active; 0: bursts only
    float lifetime = 0.6f;                   ///< s
    float speed = 3;                         ///< m/s at birth, along the object's forward axis
    float spread = 0.3f;                     ///< 0 a straight jet .. 1 scattered all round
    float gravity = 0;                       ///< m/s² downwards; below 0 they rise
    float drag = 0;                          ///< per s: the share of its speed a particle loses each second
    float jitter = 0;                        ///< m, births scattered this far around the object
    float startSize = 0.3f, endSize = 0.1f;  ///< m
    void describe(Describer& d) override {
        d.field("rate", rate);
        d.number("pending", pending);
    }
    /// `n` particles more at the next drawn frame.
    void burst(int n) { pending = std::clamp(pending + n, 0, kMaxPending); }
    int pending = 0;         ///< bursts not yet drawn (the renderer takes them)
    float owed = 0;          ///< the renderer's: the part of a particle `rate` has earned and not yet given
    Vec3 lastFrom{0, 0, 0};  ///< the renderer's: where the emitter stood at the last drawn frame
    bool seen = false;       ///< the renderer's: lastFrom holds
};

}  // namespace eng
