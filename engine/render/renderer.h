#pragma once
// Draws the scene: every active MeshRenderer as unit meshes batched per kind lit by one sun with a shadow
// map (soft-edged: four filtered taps), a sky gradient, distance fog, camera-facing sprites and particle
// bursts, multisampled on a GPU. Needs a current
// OpenGL 3.3 core (or GLES 3.0) context for its whole life.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/graphics/quality.h"
#include "engine/render/frame_data.h"
#include "engine/render/gl_program.h"
#include "engine/render/render_scale.h"
#include "engine/render/sky.h"

namespace eng::render {

class Renderer {
public:
    struct Settings {
        int shadowMapSize = 1024;    ///< texels per side; 0 turns shadows off
        float shadowExtent = 45;     ///< m, half width of the shadowed square around the view
        float fogDensity = 0.0035f;  ///< per m
        bool softShadows = true;     ///< four filtered taps per shadow lookup: soft edges
        /// Samples per pixel for smoothed polygon edges; 0 or 1 off; -1: 4 on a GPU, off on a
        /// software rasteriser (Mesa's llvmpipe pays about 2.5 times the frame for 4 samples).
        int multisamples = -1;
        /// For measuring only: every lit pixel one flat colour (no shadow lookup, no fog, no
        /// light), so a frame's cost splits into the triangles' share and the pixels'.
        bool flatPixels = false;
    };

    Renderer();
    explicit Renderer(Settings s);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the engine's scene into the bound framebuffer of `width` x `height` pixels: what
    /// prepare() found for this frame, or prepare() first.
    void draw(Engine& e, int width, int height);
    /// The frame's work that waits for no picture (what the scene holds, the copies' vertices, what
    /// the camera sees, and the sun's map, drawn into the map the last picture does not read), so
    /// that it can run while the last picture is still being rasterised. A prepared frame is
    /// drawn by the next draw() whatever its arguments; the scene must not change in between.
    void prepare(Engine& e, int width, int height);
    /// What the last frame drew.
    const FrameData& lastFrame() const { return frame_; }
    /// The step of the quality ladder the next frames are drawn at (the best, kQualitySteps[0],
    /// until told otherwise): the scene at a share of the target's pixels, scaled up over it at
    /// the end of draw(), with or without the sun's shadows.
    void setQuality(const QualityStep& q);
    const QualityStep& quality() const { return quality_; }
    /// The sun's view-projection for a box of `halfWidth` m around `around` (snapped, see prepare),
    /// drawn into a map of `texels` per side.
    static Mat4 sunBox(const Vec3& around, const Vec3& toLight, float halfWidth, int texels);

    /// World-space vertex of a batch: position, normal, colour, glow, picture coordinates.
    struct BatchVertex {
        Vec3 pos, normal;
        Vec4 color;
        float glow;
        Vec2 uv{0, 0};
    };

private:
    /// One shape's batch: the shape and buffers for that many world-space copies.
    struct Mesh {
        MeshData shape;
        GLuint picture = 0;      ///< its texture, 0 none
        bool projectUv = false;  ///< a unit mesh under a picture: coordinates from the faces
        bool small = false;      ///< a model's part or a round unit mesh: small triangles, fogged per vertex
        bool made = false;       ///< the GL objects exist
        GLuint vao = 0, vbo = 0;
        GLuint seenIbo = 0;               ///< this frame's triangles the camera can see
        GLuint shadowIbo = 0;             ///< casters inside the sun's box, when the map is drawn
        std::size_t seenCount = 0;        ///< indices in seenIbo
        std::size_t sunCount = 0;         ///< of those, the first ones, lit by the sun inside its map
        std::size_t capacity = 0;         ///< copies the buffers hold
        std::vector<MeshInstance> drawn;  ///< what the vertex buffer holds, copy by copy
        std::vector<BatchVertex> verts;   ///< the same in world space
        std::vector<Vec4> faces;          ///< per copy, a closed shape's face planes (n, -n.p)
        Mat4 seenView{0};                 ///< view the seen list was made for
        Mat4 seenSun{0};
        Vec3 seenFrom{0};
        // Found by collect(), sent by send():
        bool grow = false;                           ///< the buffers must grow to `capacity`
        std::size_t changedFrom = 0, changedTo = 0;  ///< copies whose vertices changed
        bool listMade = false;                       ///< the seen list was made again
        std::vector<std::uint32_t> seen;             ///< the seen list, the sunlit part first
        std::vector<BatchVertex> cutVerts;           ///< cut points, after the copies' vertices
    };
    void createMeshes();
    /// Batches for the shapes the frame found that have none yet.
    void createShapes();
    void createMesh(Mesh& m, const MeshData& d);
    GLuint pictureTexture(const Bitmap& img);
    void createShadowMap();
    void makeDepthMap(GLuint& fbo, GLuint& tex);
    /// World-space copies into the batch; with `viewProj`, also the list of triangles in view
    /// (CPU only).
    void collect(Mesh& m, const std::vector<MeshInstance>& inst, const Mat4* viewProj);
    /// The same for glass, with the list of the copies in view.
    void collectGlass(Mesh& m, const std::vector<MeshInstance>& inst);
    /// What collect() found, into the batch's GL buffers (`solid`: the seen list too).
    void send(Mesh& m, bool solid);
    /// Cut points (where the sun's map ends across a big triangle) a solid batch has room for,
    /// after its copies' vertices.
    static constexpr std::size_t kSplitRoom = 1024;
    /// Opaque triangles in the sun's map, the other opaque ones, or glass.
    enum class Pass { Sunny, Plain, Glass };
    /// Batches by their program: fogged per pixel, small triangles fogged per vertex, or a picture.
    enum class Group { Fogged, Small, Pictured };
    void drawBatches(const std::vector<MeshBatch>& batches, Pass pass, Group group);
    /// Both kinds of batch, each with its kind of program (`sunny`: the one with the sun's map).
    void drawLit(const std::vector<MeshBatch>& batches, Pass pass, bool sunny, const Mat4& viewProj);
    void useLit(const GlProgram& p, const Mat4& viewProj);
    bool updateShadows(const Mat4& lightViewProj);
    /// The sun's map casters, into `fbo`: those in the still map (`still`), or the others, with the
    /// squares they cover added to `drawnAt`.
    void drawCasters(const Mat4& lightViewProj, GLuint fbo, bool still,
                     std::vector<std::array<int, 4>>* drawnAt = nullptr);
    std::array<int, 4> texelsAround(const Mat4& lightViewProj, const Vec3& centre, float radius) const;
    void drawSky(const Mat4& viewProj);
    int skyRowsHidden(const Mat4& invViewProj) const;
    void drawBillboards(const Mat4& viewProj);
    bool useMultisample(int width, int height);
    /// Whether this frame's step draws the scene into a picture of its own (`w` x `h`), to be
    /// scaled up over the target: not at full size, nor when the driver refuses it.
    bool useScaled(int width, int height, int& w, int& h);

    Settings settings_;
    FrameData frame_;
    std::vector<Mesh> meshes_;
    std::vector<Mesh> glass_;  ///< same shapes, own buffers
    GlProgram lit_, litPlain_, litPictured_, litPlainPictured_, litSmall_, litPlainSmall_, depth_, billboard_;
    SkyPass sky_;
    std::unordered_map<const Bitmap*, GLuint> pictures_;
    GLuint quadVao_ = 0, quadVbo_ = 0, billboardVbo_ = 0;
    std::size_t billboardCapacity_ = 0;
    /// Two sun's maps taken in turn: a frame draws into the one the last picture (perhaps still
    /// being rasterised) does not read, so the copy from the still map waits for nothing.
    GLuint shadowFbo_[2] = {0, 0}, shadowTex_[2] = {0, 0};
    int shadowMaps_ = 0, shadowCurrent_ = 0;  ///< how many were made; the one last drawn
    GLuint stillFbo_ = 0, stillTex_ = 0;      ///< the casters that stood still, under the same sun's view
    bool shadowDrawn_ = false, stillDrawn_ = false, stillTried_ = false;
    GLuint msaaFbo_ = 0, msaaBuffers_[2] = {0, 0};
    int msaaW_ = 0, msaaH_ = 0;
    bool msaaFailed_ = false;
    QualityStep quality_ = kQualitySteps[0];
    std::unique_ptr<RenderScale> scale_;  ///< made when a step first draws the scene smaller
    bool scaleFailed_ = false;            ///< the driver refused it: full size from now on
    bool softwareGl_ = false;             ///< the driver rasterises on the CPU
    float pixelsPerMetre_ = 1;            ///< on screen, of something 1 m from the camera
    Mat4 viewProj_{1};                    ///< the camera's, this frame
    bool prepared_ = false;               ///< prepare() ran for the frame draw() is about to draw
    bool sunMap_ = false;                 ///< shadows are drawn this frame
    Mat4 sunViewProj_{1};                 ///< the sun's box around the view
    Mat4 shadowView_{1}, stillView_{1};
    std::vector<std::vector<Mat4>> shadowCasters_;         ///< last frame's casters, per shape
    std::vector<std::vector<std::uint16_t>> quietFrames_;  ///< frames each has not moved
    std::vector<std::vector<char>> still_;                 ///< which the still map holds
    /// Per sun's map: where the movers were drawn into it, and which still map it was copied from.
    std::array<std::vector<std::array<int, 4>>, 2> moverTexels_;
    std::array<int, 2> stillCopied_ = {-1, -1};
    int stillVersion_ = 0;  ///< counts the still map's drawings
};

}  // namespace eng::render
