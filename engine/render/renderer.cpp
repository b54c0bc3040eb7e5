#include "engine/render/renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/sky.h"
#include "engine/render/sun_cut.h"

namespace eng::render {

namespace {

// Meshes arrive already in world space, batched per kind on the CPU (one draw call per kind:
// software GL pays dearly per instance). On software GL the pixels are the cost, so everything
// that is exact (or near enough) per vertex is worked out there: light on flat faces under a sun,
// the ambient sky tint, glow, and the position in the sun's map (its projection is orthographic,
// so it interpolates exactly). A pixel only looks up the shadow and works out the fog. Of a shape
// made of small triangles (a model's part, a post, a coin) the fog is worked out per vertex too
// (FOG_PER_VERTEX, opaque only): across a few metres it is as good as straight, and the plain
// kind's pixel is then one handed-down colour.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
layout(location = 4) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform float uFogDensity;
#ifdef FOG_PER_VERTEX
uniform vec3 uFogColor;
#endif
#ifdef SUN_MAP
out vec3 vBase;    // ambient and glow
out vec3 vSun;     // what the sun adds where the map says it is seen
out vec3 vShadow;  // position in the sun's map: x, y, depth
#else
out vec3 vLit;  // all of the light: no map says where the sun is hidden
#endif
#ifndef FOG_PER_VERTEX
out vec3 vFog;  // from the camera, times the fog density (its length is the fog's depth)
out float vAlpha;
#endif
#ifdef PICTURED
out vec2 vUv;
#endif
void main() {
#ifdef PICTURED
    vUv = aUv;
#endif
    vec3 n = normalize(aNormal);
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.42, 0.50, 0.62), n.y * 0.5 + 0.5);
    vec3 base = mix(aColor.rgb * ambient, aColor.rgb * 1.2, aGlow);
    vec3 sun = aColor.rgb * uLightColor * (ndl * (1.0 - aGlow));
#ifdef FOG_PER_VERTEX
    // mix(base + sun * seen, fog, f) is mix(base, fog, f) + sun * (1 - f) * seen.
    float fog = clamp(1.0 - exp(-length(aPos - uCameraPos) * uFogDensity), 0.0, 1.0);
    base = mix(base, uFogColor, fog);
    sun *= 1.0 - fog;
#else
    vFog = (aPos - uCameraPos) * uFogDensity;
    vAlpha = aColor.a;
#endif
#ifdef SUN_MAP
    vBase = base;
    vSun = sun;
    vec4 l = uLightViewProj * vec4(aPos, 1.0);
    vShadow = l.xyz / l.w * 0.5 + 0.5;
#else
    vLit = base + sun;
#endif
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The lit shaders come in two kinds: with the sun's map looked up, and without, for what lies
// outside the map or faces away from the sun. Software GL runs every line of a shader for every
// pixel, whatever its branches say, and pays for every value handed from the vertices to the
// pixels: the plain kind looks nothing up and gets its light as one colour.
const char* kLitFs = R"(
#ifdef SUN_MAP
in vec3 vBase;
in vec3 vSun;
in vec3 vShadow;
#else
in vec3 vLit;
#endif
#ifdef FOG_PER_VERTEX
const float vAlpha = 1.0;
#else
in vec3 vFog;
in float vAlpha;
#endif
#ifdef PICTURED
in vec2 vUv;
uniform sampler2D uPicture;
#endif
uniform vec3 uFogColor;
uniform vec2 uShadowTap;
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
#ifdef FLAT_PIXELS
    fragColor = vec4(0.5, 0.5, 0.5, vAlpha);
#else
#ifdef SUN_MAP
    float seen = 1.0;
    vec3 p = vShadow;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        float z = p.z - 0.0015;
        // Each tap is a 2x2 comparison (linear filter); four taps half a texel off the point
        // blend a 3x3 patch with the texel under the point weighed most, so shadow edges fade
        // over a few texels instead of stepping (taps a whole texel off leave that texel out:
        // a sawtooth along every edge near the camera). Chosen when the program is built:
        // software GL would pay for both sides of a branch (a tap each ~7 % of a frame).
#ifdef SOFT_SHADOWS
        vec2 o = uShadowTap;
        seen = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), z)) +
                       texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), z)) +
                       texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), z)) +
                       texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), z)));
#else
        seen = texture(uShadowMap, vec3(p.xy, z));
#endif
    }
    vec3 lit = vBase + vSun * seen;
#else
    vec3 lit = vLit;
#endif
    float alpha = vAlpha;
#ifdef PICTURED
    // The light was worked out for the vertex colour; the picture scales it per pixel.
    vec4 picture = texture(uPicture, vUv);
    lit *= picture.rgb;
    alpha *= picture.a;
#endif
#ifdef FOG_PER_VERTEX
    fragColor = vec4(lit, alpha);
#else
    // Per pixel: a track piece or the water is one triangle hundreds of metres long.
    float fog = clamp(1.0 - exp(-length(vFog)), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), alpha);
#endif
#endif
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kBillboardVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iCentreSize;
layout(location = 3) in vec4 iColor;
layout(location = 4) in float iShape;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    vec3 p = iCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCentreSize.w;
    vUv = aCorner * 2.0;
    vColor = iColor;
    vShape = iShape;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kBillboardFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vShape;
out vec4 fragColor;
// Premultiplied: a blended puff gives its colour times its cover, a glow adds its light and hides
// little of what is behind it (fire and sparks over a dark night read as light).
void main() {
    float r = length(vUv);
    if (r > 1.0) discard;
    if (vShape < 0.5) {
        // A picture disc: bright rim, the colour inside, a light spot in the middle.
        float rim = smoothstep(0.78, 0.86, r);
        vec3 c = mix(vColor.rgb, vec3(1.0), rim * 0.8 + (1.0 - smoothstep(0.0, 0.35, r)) * 0.5);
        fragColor = vec4(c * vColor.a, vColor.a);
    } else if (vShape < 1.5) {
        float a = vColor.a * (1.0 - r * r);
        fragColor = vec4(vColor.rgb * a, a);
    } else {
        float g = (1.0 - r) * (1.0 - r);
        if (vShape > 2.5) {
            // A glint: a bright core and four thin rays.
            vec2 q = abs(vUv);
            float rays = max(1.0 - q.x * 9.0, 0.0) + max(1.0 - q.y * 9.0, 0.0);
            g = clamp(g * g * 2.0 + rays * (1.0 - r), 0.0, 1.0);
        }
        float a = vColor.a * g;
        fragColor = vec4(mix(vColor.rgb, vec3(1.0), g * g * 0.5) * a, a * 0.25);
    }
}
)";

using BatchVertex = Renderer::BatchVertex;

std::string litDefines(const Renderer::Settings& s, bool sunMap, bool pictured = false,
                       bool fogPerVertex = false) {
    std::string d = s.flatPixels ? "#define FLAT_PIXELS\n" : "";
    if (pictured) d += "#define PICTURED\n";
    if (fogPerVertex) d += "#define FOG_PER_VERTEX\n";
    if (sunMap) d += s.softShadows ? "#define SUN_MAP\n#define SOFT_SHADOWS\n" : "#define SUN_MAP\n";
    return d;
}

void batchAttributes() {
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, glow)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
}

void setMat(const GlProgram& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void setVec(const GlProgram& p, const char* name, const Vec3& v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}

}  // namespace

Renderer::Renderer() : Renderer(Settings{}) {}

Renderer::Renderer(Settings s)
    : settings_(s),
      lit_("lit", (litDefines(s, true) + kLitVs).c_str(), (litDefines(s, true) + kLitFs).c_str()),
      litPlain_("lit without the sun's map", (litDefines(s, false) + kLitVs).c_str(),
                (litDefines(s, false) + kLitFs).c_str()),
      litPictured_("lit with a picture", (litDefines(s, true, true) + kLitVs).c_str(),
                   (litDefines(s, true, true) + kLitFs).c_str()),
      litPlainPictured_("lit with a picture, without the sun's map",
                        (litDefines(s, false, true) + kLitVs).c_str(),
                        (litDefines(s, false, true) + kLitFs).c_str()),
      litSmall_("lit, fogged per vertex", (litDefines(s, true, false, true) + kLitVs).c_str(),
                (litDefines(s, true, false, true) + kLitFs).c_str()),
      litPlainSmall_("lit without the sun's map, fogged per vertex",
                     (litDefines(s, false, false, true) + kLitVs).c_str(),
                     (litDefines(s, false, false, true) + kLitFs).c_str()),
      depth_("depth", kDepthVs, kDepthFs),
      billboard_("billboard", kBillboardVs, kBillboardFs) {
    createMeshes();
    createShadowMap();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string gl = name ? name : "";
    softwareGl_ = gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
                  gl.find("SwiftShader") != std::string::npos;
}

Renderer::~Renderer() {
    for (auto* set : {&meshes_, &glass_})
        for (Mesh& m : *set) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.seenIbo);
            glDeleteBuffers(1, &m.shadowIbo);
        }
    for (auto& [image, tex] : pictures_) glDeleteTextures(1, &tex);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &billboardVbo_);
    glDeleteFramebuffers(2, shadowFbo_);
    glDeleteTextures(2, shadowTex_);
    glDeleteFramebuffers(1, &stillFbo_);
    glDeleteTextures(1, &stillTex_);
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(2, msaaBuffers_);
}

void Renderer::createMesh(Mesh& m, const MeshData& d) {
    m.shape = d;
    m.made = true;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    batchAttributes();
    glGenBuffers(1, &m.seenIbo);
    glGenBuffers(1, &m.shadowIbo);
    glBindVertexArray(0);
}

void Renderer::createShapes() {
    const std::size_t n = frame_.shapes.size();
    if (meshes_.size() >= n) return;
    meshes_.resize(n);
    glass_.resize(n);
    shadowCasters_.resize(n);
    quietFrames_.resize(n);
    still_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (meshes_[k].made) continue;
        const BatchShape& shape = frame_.shapes[k];
        MeshData d;
        if (shape.model) {
            const ModelPart& part = shape.model->parts[static_cast<std::size_t>(shape.part)];
            for (const ModelVertex& v : part.vertices) {
                d.vertices.insert(d.vertices.end(),
                                  {v.pos.x, v.pos.y, v.pos.z, v.normal.x, v.normal.y, v.normal.z});
                d.uvs.insert(d.uvs.end(), {v.uv.x, v.uv.y});
                d.colors.push_back(v.color);
            }
            d.indices = part.indices;
            d.closed = part.closed;
            d.radius = std::max(shape.model->radius, 1e-3f);
            coarsenByCells(d);
        } else {
            d = makeMesh(shape.kind);
        }
        GLuint picture = shape.picture ? pictureTexture(*shape.picture) : 0;
        const bool round = shape.kind == MeshKind::Cylinder || shape.kind == MeshKind::Sphere ||
                           shape.kind == MeshKind::Torus;
        for (Mesh* m : {&meshes_[k], &glass_[k]}) {
            createMesh(*m, d);
            m->picture = picture;
            m->projectUv = picture && !shape.model;
            m->small = shape.model || round;
        }
    }
}

// Repeating, mipmapped (a road's far end would shimmer), made once per picture.
GLuint Renderer::pictureTexture(const Bitmap& img) {
    auto found = pictures_.find(&img);
    if (found != pictures_.end()) return found->second;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Shrunk: the nearer of two mip levels and its nearest texel (a texel there is about a pixel
    // or less; software GL would read four texels to blend them, eight across two levels).
    // Enlarged, near the camera: blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    pictures_.emplace(&img, tex);
    return tex;
}

void Renderer::createMeshes() {
    for (int k = 0; k < kMeshKinds; ++k) frame_.shapes.push_back({static_cast<MeshKind>(k)});
    frame_.opaque.resize(kMeshKinds);
    frame_.transparent.resize(kMeshKinds);
    createShapes();

    // Billboards: one unit quad (a strip) plus an instance buffer.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    quadVao_ = vertexArrayOf2d(corners, 8, quadVbo_);
    glGenBuffers(1, &billboardVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    const GLsizei stride = sizeof(Billboard);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, centreSize)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, color)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, shape)));
    glVertexAttribDivisor(4, 1);
    glBindVertexArray(0);
}

void Renderer::createShadowMap() {
    for (int i = 0; i < 2 && settings_.shadowMapSize > 0; ++i) {
        makeDepthMap(shadowFbo_[i], shadowTex_[i]);
        if (!shadowFbo_[i]) break;
        shadowMaps_ = i + 1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A depth texture of the sun's map's size and its framebuffer (left bound); both 0 if the driver
// refuses them.
void Renderer::makeDepthMap(GLuint& fbo, GLuint& tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        fbo = tex = 0;
    }
}

namespace {
// The six planes (a, b, c, d with a x + b y + c z + d >= 0 inside) of a view-projection.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

/// Radius of a sphere around a shape of `radius` (a unit mesh's is 0.87) under this world matrix.
float reach(const Mat4& w, float radius) {
    return radius * std::max({glm::length(Vec3(w[0])), glm::length(Vec3(w[1])), glm::length(Vec3(w[2]))});
}

/// Picture coordinates on a unit mesh's face, from the two axes across its normal: metres of the
/// object (`scale` is its size along each axis) per repeat, or one repeat per face at 0.
Vec2 faceUv(const float* v, const Vec3& s2, float metresPerRepeat) {
    const Vec3 n(std::abs(v[3]), std::abs(v[4]), std::abs(v[5]));
    // Across a side face: along it, then up (the picture's top is up); across the top: x, then z.
    int a = 0, b = 1;
    if (n.x >= n.y && n.x >= n.z)
        a = 2;
    else if (n.y >= n.z)
        b = 2;
    if (metresPerRepeat <= 0) return {v[a] + 0.5f, 0.5f - v[b]};
    return {v[a] * std::sqrt(s2[a]) / metresPerRepeat, -v[b] * std::sqrt(s2[b]) / metresPerRepeat};
}

/// Whether `p` lies over or under the unit square of a plane under `w` (looking along its normal).
bool overSquare(const Mat4& w, const Vec3& p) {
    Vec3 d = p - Vec3(w[3]);
    for (int i : {0, 2}) {
        Vec3 axis(w[i]);
        if (std::abs(glm::dot(d, axis)) > 0.5f * glm::dot(axis, axis)) return false;
    }
    return true;
}

bool outside(const std::array<Vec4, 6>& planes, const Vec3& c, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -radius * glm::length(Vec3(p))) return true;
    return false;
}

bool wholly(const std::array<Vec4, 6>& planes, const Vec3& c, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < radius * glm::length(Vec3(p))) return false;
    return true;
}
}  // namespace

Mat4 Renderer::sunBox(const Vec3& around, const Vec3& toLight, float halfWidth, int texels) {
    constexpr float kAcross = 8, kAlong = 32;  // m
    Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The sun's view axes, as viewMatrix makes them.
    Vec3 side = glm::normalize(glm::cross(up, -toLight)), high = glm::cross(-toLight, side);
    float texel = 2 * halfWidth / static_cast<float>(texels);
    float step = std::max(1.0f, std::round(kAcross / texel)) * texel;
    auto snap = [](float v, float to) { return std::round(v / to) * to; };
    Vec3 centre = side * snap(glm::dot(around, side), step) + high * snap(glm::dot(around, high), step) +
                  toLight * snap(glm::dot(around, toLight), kAlong);
    Mat4 view = viewMatrix(centre + toLight * 200.0f, -toLight, up);
    return orthoMatrix(-halfWidth, halfWidth, -halfWidth, halfWidth, 1.0f, 400.0f) * view;
}

void Renderer::collect(Mesh& m, const std::vector<MeshInstance>& inst, const Mat4* viewProj) {
    const MeshData& d = m.shape;
    const std::size_t nv = d.vertices.size() / 6;
    bool grown = inst.size() > m.capacity;
    if (grown) {
        // A level's count of copies is set when it loads: a little room, not half again.
        m.capacity = inst.size() + inst.size() / 8 + 16;
        m.grow = true;
    }
    // Copies with the same pose, colour and glow as last frame keep their vertices; only the span
    // of those that changed is sent again.
    bool countChanged = m.drawn.size() != inst.size();
    m.verts.resize(inst.size() * nv);
    m.drawn.resize(inst.size());
    // The planes of a closed shape's faces, kept with its vertices: the test for the faces turned
    // to the camera then reads them in a row instead of three corners each from all over.
    const bool faced = viewProj && d.closed;
    const std::size_t nt = d.indices.size() / 3;
    if (faced) m.faces.resize(inst.size() * nt);
    std::size_t lo = inst.size(), hi = 0;
    for (std::size_t c = 0; c < inst.size(); ++c) {
        const MeshInstance& in = inst[c];
        MeshInstance& was = m.drawn[c];
        if (!grown && !countChanged && was.world == in.world && was.color == in.color &&
            was.emissive == in.emissive && was.textureScale == in.textureScale)
            continue;
        was = in;
        lo = std::min(lo, c);
        hi = c + 1;
        const Mat4& w = in.world;
        // Rotation times scale: the inverse transpose divides by the squared axis lengths.
        Vec3 s2(glm::dot(Vec3(w[0]), Vec3(w[0])), glm::dot(Vec3(w[1]), Vec3(w[1])),
                glm::dot(Vec3(w[2]), Vec3(w[2])));
        s2 = glm::max(s2, Vec3(1e-12f));
        glm::mat3 r(w);
        BatchVertex* out = &m.verts[c * nv];
        const bool ownUv = !d.uvs.empty(), ownColor = !d.colors.empty();
        for (std::size_t v = 0; v < nv; ++v, ++out) {
            const float* src = &d.vertices[v * 6];
            out->pos = Vec3(w * Vec4(src[0], src[1], src[2], 1));
            Vec3 n = r * (Vec3(src[3], src[4], src[5]) / s2);
            float len = glm::length(n);
            out->normal = len > 0 ? n / len : Vec3(0, 1, 0);
            out->color = ownColor ? in.color * d.colors[v] : in.color;
            out->glow = in.emissive;
            if (ownUv)
                out->uv = Vec2(d.uvs[v * 2], d.uvs[v * 2 + 1]);
            else if (m.projectUv)
                out->uv = faceUv(src, s2, in.textureScale);
        }
        if (faced) {
            const BatchVertex* base = &m.verts[c * nv];
            Vec4* face = &m.faces[c * nt];
            for (std::size_t i = 0; i < d.indices.size(); i += 3, ++face) {
                const Vec3 a = base[d.indices[i]].pos;
                const Vec3 n = glm::cross(base[d.indices[i + 1]].pos - a, base[d.indices[i + 2]].pos - a);
                *face = Vec4(n, -glm::dot(n, a));
            }
        }
    }
    m.changedFrom = lo;
    m.changedTo = hi;
    m.listMade = false;
    if (!viewProj) return;
    bool viewMoved =
        *viewProj != m.seenView || frame_.cameraPosition != m.seenFrom || sunViewProj_ != m.seenSun;
    if (lo >= hi && !viewMoved && !countChanged) return;  // last frame's list still holds
    m.seenView = *viewProj;
    m.seenFrom = frame_.cameraPosition;
    m.seenSun = sunViewProj_;
    m.listMade = true;
    const std::vector<BatchVertex>& verts = m.verts;

    // What the camera sees: copies inside the view, nearest first (a pixel hidden by what was
    // drawn before it is not shaded), of round shapes small on screen a coarser form, and of
    // closed shapes only the triangles that face the camera. Software GL pays for every triangle
    // it is handed, culled or not. Triangles that may lie in the sun's map and face the sun come
    // first; the rest are drawn without the map's lookup.
    auto planes = frustumPlanes(*viewProj);
    auto sunBox = frustumPlanes(sunViewProj_);
    static thread_local std::vector<std::pair<float, std::size_t>> near;
    near.clear();
    // A copy whose whole outline is under about a pixel across is left out: a level's far posts
    // and props are hundreds of specks, each a few dozen triangles that software GL pays for.
    for (std::size_t c = 0; c < inst.size(); ++c) {
        const Mat4& w = inst[c].world;
        const float r = reach(w, m.shape.radius);
        if (outside(planes, Vec3(w[3]), r)) continue;
        const float dist = glm::distance(Vec3(w[3]), frame_.cameraPosition);
        if (r * pixelsPerMetre_ < dist) continue;
        near.emplace_back(dist, c);
    }
    std::sort(near.begin(), near.end());
    std::vector<std::uint32_t>& seen = m.seen;
    static thread_local std::vector<std::uint32_t> plain;
    seen.clear();
    plain.clear();
    static thread_local std::vector<CutCorner> cuts;
    cuts.clear();
    const auto splitBase = static_cast<std::uint32_t>(m.capacity * nv);
    for (auto [dist, c] : near) {
        const BatchVertex* base = &verts[c * nv];
        auto first = static_cast<std::uint32_t>(c * nv);
        const Mat4& w = inst[c].world;
        const auto& idx = d.indicesFor(reach(w, m.shape.radius) * pixelsPerMetre_ / std::max(dist, 0.01f));
        const bool full = &idx == &d.indices;
        bool inMap = sunMap_ && !outside(sunBox, Vec3(w[3]), reach(w, m.shape.radius));
        // Wholly inside the sun's box, its sunlit triangles need no cut at the box's edge.
        bool wholeInMap = inMap && wholly(sunBox, Vec3(w[3]), reach(w, m.shape.radius));
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            std::uint32_t a = idx[i], b = idx[i + 1], e = idx[i + 2];
            if (full && d.closed) {
                const Vec4& face = m.faces[c * nt + i / 3];
                if (glm::dot(Vec3(face), frame_.cameraPosition) + face.w <= 0) continue;
            } else if (d.closed) {
                Vec3 n = glm::cross(base[b].pos - base[a].pos, base[e].pos - base[a].pos);
                if (glm::dot(n, frame_.cameraPosition - base[a].pos) <= 0) continue;
            }
            // Lit by the sun at a corner: the light there depends on the map.
            bool sunny = inMap && (glm::dot(base[a].normal, frame_.toLight) > 0 ||
                                   glm::dot(base[b].normal, frame_.toLight) > 0 ||
                                   glm::dot(base[e].normal, frame_.toLight) > 0);
            if (sunny && wholeInMap) {
                seen.insert(seen.end(), {first + a, first + b, first + e});
            } else if (sunny) {
                std::array<CutCorner, 3> tri;
                for (int k = 0; k < 3; ++k) {
                    std::uint32_t v = std::array{a, b, e}[k];
                    tri[k] = {
                        first + v, base[v].pos, base[v].normal, Vec3(sunViewProj_ * Vec4(base[v].pos, 1)),
                        first + v, base[v].uv,  base[v].color};
                }
                cutAtSunSquare(tri, splitBase, kSplitRoom, cuts, seen, plain);
            } else {
                plain.insert(plain.end(), {first + a, first + b, first + e});
            }
        }
    }
    // Cut points lie on flat faces, their colour and picture coordinates taken along the cut edge:
    // the light per vertex stays exact.
    m.cutVerts.clear();
    for (const CutCorner& k : cuts)
        m.cutVerts.push_back({k.pos, k.normal, k.color, verts[k.from].glow, k.uv});
    m.sunCount = seen.size();
    seen.insert(seen.end(), plain.begin(), plain.end());
    m.seenCount = seen.size();
}

void Renderer::collectGlass(Mesh& m, const std::vector<MeshInstance>& inst) {
    collect(m, inst, nullptr);
    // The copies in view, in their own order (blending over each other depends on it): a ghost car
    // behind the camera is a thousand triangles for nothing. Of a closed shape only the faces
    // turned to the camera, as a solid one shows: its far side's inner faces seen through the near
    // side read as a muddle, not as glass.
    const auto planes = frustumPlanes(viewProj_);
    const std::vector<std::uint32_t>& idx = m.shape.indices;
    const std::size_t nv = m.shape.vertices.size() / 6;
    const bool closed = m.shape.closed;
    m.seen.clear();
    for (std::size_t c = 0; c < inst.size(); ++c) {
        const Mat4& w = inst[c].world;
        if (outside(planes, Vec3(w[3]), reach(w, m.shape.radius))) continue;
        const auto first = static_cast<std::uint32_t>(c * nv);
        const BatchVertex* base = &m.verts[c * nv];
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            std::uint32_t a = idx[i], b = idx[i + 1], e = idx[i + 2];
            if (closed) {
                Vec3 n = glm::cross(base[b].pos - base[a].pos, base[e].pos - base[a].pos);
                if (glm::dot(n, frame_.cameraPosition - base[a].pos) <= 0) continue;
            }
            m.seen.insert(m.seen.end(), {first + a, first + b, first + e});
        }
    }
    m.sunCount = 0;
    m.seenCount = m.seen.size();
    m.listMade = true;
}

void Renderer::send(Mesh& m, bool solid) {
    const MeshData& d = m.shape;
    const std::size_t nv = d.vertices.size() / 6;
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    if (m.grow) {
        m.grow = false;
        glBufferData(
            GL_ARRAY_BUFFER,
            static_cast<GLsizeiptr>((m.capacity * nv + (solid ? kSplitRoom : 0)) * sizeof(BatchVertex)),
            nullptr, GL_STREAM_DRAW);
    }
    if (m.changedFrom < m.changedTo)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m.changedFrom * nv * sizeof(BatchVertex)),
                        static_cast<GLsizeiptr>((m.changedTo - m.changedFrom) * nv * sizeof(BatchVertex)),
                        &m.verts[m.changedFrom * nv]);
    if (!m.listMade) return;
    if (!m.cutVerts.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m.capacity * nv * sizeof(BatchVertex)),
                        static_cast<GLsizeiptr>(m.cutVerts.size() * sizeof(BatchVertex)), m.cutVerts.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.seenIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.seen.size() * sizeof(std::uint32_t)),
                 m.seen.data(), GL_STREAM_DRAW);
}

void Renderer::drawLit(const std::vector<MeshBatch>& batches, Pass pass, bool sunny, const Mat4& viewProj) {
    useLit(sunny ? lit_ : litPlain_, viewProj);
    drawBatches(batches, pass, Group::Fogged);
    if (pass != Pass::Glass) {
        useLit(sunny ? litSmall_ : litPlainSmall_, viewProj);
        drawBatches(batches, pass, Group::Small);
    }
    useLit(sunny ? litPictured_ : litPlainPictured_, viewProj);
    drawBatches(batches, pass, Group::Pictured);
}

void Renderer::drawBatches(const std::vector<MeshBatch>& batches, Pass pass, Group group) {
    const bool glass = pass == Pass::Glass;
    const bool pictured = group == Group::Pictured;
    for (std::size_t k = 0; k < batches.size() && k < meshes_.size(); ++k) {
        std::size_t n = batches[k].instances.size();
        if (!n) continue;
        Mesh& m = glass ? glass_[k] : meshes_[k];
        // Glass keeps its fog per pixel: the small shapes' program has no alpha.
        const Group of = m.picture ? Group::Pictured : m.small && !glass ? Group::Small : Group::Fogged;
        if (of != group) continue;
        if (pictured) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m.picture);
            glActiveTexture(GL_TEXTURE0);
        }
        // Solid meshes: only what the camera sees, the part in the sun's map or the rest. Glass:
        // the faces of the copies in view that face the camera (closed shapes) or all of them.
        std::size_t from = pass == Pass::Plain ? m.sunCount : 0;
        std::size_t to = pass == Pass::Sunny ? m.sunCount : m.seenCount;
        if (to <= from) continue;
        if (m.shape.closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.seenIbo);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(from * sizeof(std::uint32_t)));
    }
    glDisable(GL_CULL_FACE);
}

void Renderer::useLit(const GlProgram& p, const Mat4& viewProj) {
    glUseProgram(p.id());
    setMat(p, "uViewProj", viewProj);
    setMat(p, "uLightViewProj", sunViewProj_);
    setVec(p, "uToLight", frame_.toLight);
    setVec(p, "uLightColor", frame_.lightColor);
    setVec(p, "uCameraPos", frame_.cameraPosition);
    setVec(p, "uFogColor", frame_.horizon);
    glUniform1f(p.uniform("uFogDensity"), settings_.fogDensity);
    // The soft taps lie half a texel off the point (see the lit shader).
    float texel = settings_.shadowMapSize > 0 ? 0.5f / static_cast<float>(settings_.shadowMapSize) : 0.0f;
    glUniform2f(p.uniform("uShadowTap"), texel, texel);
    glUniform1i(p.uniform("uShadowMap"), 0);
    glUniform1i(p.uniform("uPicture"), 1);
}

// The map is drawn again only when the sun's view or a caster changed since the last frame. Casters
// that have stood still for a while are kept in a map of their own while the sun's view holds: a
// frame in which only the car (or a spinning prop) moved copies that map and draws the movers over
// it, not the whole track again. A car moves only on physics steps, which a fast frame rate does
// not have every frame, hence "a while".
bool Renderer::updateShadows(const Mat4& lightViewProj) {
    constexpr std::uint16_t kSettled = 30;  // frames without a move
    bool changed = !shadowDrawn_ || lightViewProj != shadowView_;
    bool stillHolds = stillDrawn_ && lightViewProj == stillView_;
    for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
        const MeshBatch& b = frame_.opaque[k];
        auto& was = shadowCasters_[k];
        auto& quiet = quietFrames_[k];
        const auto& st = still_[k];
        changed = changed || was.size() != b.casters;
        quiet.resize(b.casters, 0);
        for (std::size_t i = 0; i < b.casters; ++i) {
            bool moved = i >= was.size() || was[i] != b.instances[i].world;
            changed = changed || moved;
            quiet[i] = moved ? 0 : static_cast<std::uint16_t>(std::min<int>(quiet[i] + 1, kSettled));
            // The still map must hold every settled caster where it stands, and nothing that moved.
            bool inStill = i < st.size() && st[i];
            stillHolds = stillHolds && (inStill ? !moved : quiet[i] < kSettled);
        }
        for (std::size_t i = b.casters; i < st.size() && stillHolds; ++i) stillHolds = !st[i];
        was.resize(b.casters);
        for (std::size_t i = 0; i < b.casters; ++i) was[i] = b.instances[i].world;
    }
    if (!changed) return false;
    const int target = shadowMaps_ > 1 ? 1 - shadowCurrent_ : 0;
    shadowDrawn_ = true;
    shadowView_ = lightViewProj;
    if (!stillHolds && !stillFbo_ && !stillTried_) {
        // Made when first needed: a window that never draws a shadow does not hold it.
        stillTried_ = true;
        makeDepthMap(stillFbo_, stillTex_);
    }
    const bool rebuilt = !stillHolds && stillFbo_;
    if (rebuilt) {
        for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
            still_[k].resize(quietFrames_[k].size());
            for (std::size_t i = 0; i < still_[k].size(); ++i) still_[k][i] = quietFrames_[k][i] >= kSettled;
        }
        stillDrawn_ = true;
        stillView_ = lightViewProj;
        ++stillVersion_;
        drawCasters(lightViewProj, stillFbo_, true);
    }
    auto& drawnAt = moverTexels_[static_cast<std::size_t>(target)];
    if (stillDrawn_) {
        // The copy is a memcpy on the calling thread: from a still map this map has not had the
        // whole of it, else only where the movers were drawn into this map last time.
        const GLint n = settings_.shadowMapSize;
        int& copied = stillCopied_[static_cast<std::size_t>(target)];
        if (copied != stillVersion_) drawnAt.assign(1, {0, 0, n, n});
        copied = stillVersion_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_[target]);
        for (const auto& r : drawnAt)
            glBlitFramebuffer(r[0], r[1], r[2], r[3], r[0], r[1], r[2], r[3], GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
    }
    drawnAt.clear();
    drawCasters(lightViewProj, shadowFbo_[target], false, &drawnAt);
    shadowCurrent_ = target;
    return true;
}

// The square of the sun's map (x0, y0, x1, y1 in texels) that a sphere of `radius` texels at
// `centre` covers, a texel wider all round.
std::array<int, 4> Renderer::texelsAround(const Mat4& lightViewProj, const Vec3& centre, float radius) const {
    const float n = static_cast<float>(settings_.shadowMapSize);
    Vec4 l = lightViewProj * Vec4(centre, 1);
    float x = (l.x * 0.5f + 0.5f) * n, y = (l.y * 0.5f + 0.5f) * n, r = radius + 1;
    auto at = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, n)); };
    return {at(std::floor(x - r)), at(std::floor(y - r)), at(std::ceil(x + r)), at(std::ceil(y + r))};
}

// The casters in the still map (`still`) or all the others, into `fbo`: the still map starts
// empty, the sun's map from the still map's copy.
void Renderer::drawCasters(const Mat4& lightViewProj, GLuint fbo, bool still,
                           std::vector<std::array<int, 4>>* drawnAt) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    if (still || !stillDrawn_) glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_.id());
    setMat(depth_, "uLightViewProj", lightViewProj);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Only casters inside the sun's box around the view: a long track has most of its pieces
    // far outside it.
    auto planes = frustumPlanes(lightViewProj);
    const float texelsPerMetre = static_cast<float>(settings_.shadowMapSize) / (2 * settings_.shadowExtent);
    static thread_local std::vector<std::uint32_t> inBox;
    for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
        const MeshBatch& b = frame_.opaque[k];
        const auto& st = still_[k];
        Mesh& m = meshes_[k];
        const std::size_t nv = m.shape.vertices.size() / 6;
        inBox.clear();
        for (std::size_t c = 0; c < b.casters; ++c) {
            bool inStill = stillDrawn_ && c < st.size() && st[c];
            if (inStill != still) continue;
            const Mat4& w = b.instances[c].world;
            if (outside(planes, Vec3(w[3]), reach(w, m.shape.radius))) continue;
            if (drawnAt)
                drawnAt->push_back(
                    texelsAround(lightViewProj, Vec3(w[3]), reach(w, m.shape.radius) * texelsPerMetre));
            auto first = static_cast<std::uint32_t>(c * nv);
            const BatchVertex* base = &m.verts[c * nv];
            const auto& idx = m.shape.indicesFor(reach(w, m.shape.radius) * texelsPerMetre);
            for (std::size_t i = 0; i < idx.size(); i += 3) {
                // Of a closed shape the sun sees only the faces turned to it (as GL culling would).
                if (m.shape.closed) {
                    Vec3 n = glm::cross(base[idx[i + 1]].pos - base[idx[i]].pos,
                                        base[idx[i + 2]].pos - base[idx[i]].pos);
                    if (glm::dot(n, frame_.toLight) <= 0) continue;
                }
                inBox.insert(inBox.end(), {first + idx[i], first + idx[i + 1], first + idx[i + 2]});
            }
        }
        if (inBox.empty()) continue;
        if (m.shape.closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shadowIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(inBox.size() * sizeof(std::uint32_t)),
                     inBox.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(inBox.size()), GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Rows of the sky strip from the bottom that a level plane under the eye (the water, the ground)
// wholly covers nearer than the far clip: no sky shows there, and software GL would still test
// every one of those pixels. The part of a plane inside the view is convex, so a band of rows is
// covered when its four corners are.
int Renderer::skyRowsHidden(const Mat4& invViewProj) const {
    const Vec3 eye = frame_.cameraPosition;
    auto sight = [&](float x, float y) {
        Vec4 w = invViewProj * Vec4(x, y, 1, 1);
        return glm::normalize(Vec3(w) / w.w - eye);
    };
    auto covers = [&](const Mat4& plane, float y) {
        for (float x : {-1.0f, 1.0f}) {
            Vec3 dir = sight(x, y);
            float h = eye.y - plane[3].y;
            if (dir.y >= -1e-4f) return false;
            Vec3 at = eye + dir * (h / -dir.y);
            if (glm::dot(at - eye, frame_.cameraForward) > 0.95f * frame_.farClip || !overSquare(plane, at))
                return false;
        }
        return true;
    };
    int best = 0;
    // Every unit plane counts, under a picture (the sea, the sand) or not.
    for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
        const BatchShape& shape = frame_.shapes[k];
        if (shape.kind != MeshKind::Plane || shape.model) continue;
        for (const MeshInstance& p : frame_.opaque[k].instances) {
            const Mat4& w = p.world;
            if (std::abs(glm::normalize(Vec3(w[1])).y) < 0.9999f || eye.y <= w[3].y) continue;
            int rows = 0;
            while (rows < SkyPass::kRows &&
                   covers(w, -1 + 2.0f * static_cast<float>(rows + 1) / SkyPass::kRows))
                ++rows;
            if (rows > 0 && !covers(w, -1)) rows = 0;
            best = std::max(best, rows);
        }
    }
    return best;
}

void Renderer::drawSky(const Mat4& viewProj) {
    sky_.draw(frame_, viewProj, skyRowsHidden(glm::inverse(viewProj)));
}

void Renderer::drawBillboards(const Mat4& viewProj) {
    if (frame_.billboards.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    if (frame_.billboards.size() > billboardCapacity_) {
        billboardCapacity_ = frame_.billboards.size() * 3 / 2 + 16;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardCapacity_ * sizeof(Billboard)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frame_.billboards.size() * sizeof(Billboard)),
                    frame_.billboards.data());
    glUseProgram(billboard_.id());
    setMat(billboard_, "uViewProj", viewProj);
    setVec(billboard_, "uRight", frame_.cameraRight);
    setVec(billboard_, "uUp", frame_.cameraUp);
    glBindVertexArray(quadVao_);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the shader gives premultiplied colour
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame_.billboards.size()));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::prepare(Engine& e, int width, int height) {
    prepared_ = false;
    if (width <= 0 || height <= 0) return;
    gather(e, static_cast<float>(width) / static_cast<float>(height), frame_);
    viewProj_ = frame_.projection * frame_.view;
    // At 1 m, in the pixels the scene is drawn with: a smaller picture takes coarser round shapes.
    pixelsPerMetre_ = frame_.projection[1][1] *
                      static_cast<float>(RenderScale::scaled(height, quality_.renderScale)) * 0.5f;

    // The sun's box around the view, snapped in the sun's own axes: across the light to steps of
    // ~8 m that are a whole number of the map's texels (the texels stay where they are in the
    // world, so shadows do not crawl when the box moves), along it to 32 m (depths are only
    // shifted). Each move draws the still casters' map again: a 2 m grid in the world's three
    // axes moved it about 30 times a second while driving; this moves it a few times.
    sunMap_ = shadowMaps_ > 0 && quality_.shadows;
    if (sunMap_) {
        sunViewProj_ = sunBox(frame_.cameraPosition + frame_.cameraForward * (settings_.shadowExtent * 0.6f),
                              frame_.toLight, settings_.shadowExtent, settings_.shadowMapSize);
    }
    createShapes();
    for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
        if (!frame_.opaque[k].instances.empty()) collect(meshes_[k], frame_.opaque[k].instances, &viewProj_);
        if (!frame_.transparent[k].instances.empty())
            collectGlass(glass_[k], frame_.transparent[k].instances);
    }
    prepared_ = true;

    // Sent once; the shadow pass and the lit pass read the same buffers. The sun's map goes to
    // the map the last picture does not read: software GL rasterises it right after that picture,
    // while the calling thread shows it, instead of making the next picture wait for it.
    for (std::size_t k = 0; k < frame_.opaque.size(); ++k) {
        if (!frame_.opaque[k].instances.empty()) send(meshes_[k], true);
        if (!frame_.transparent[k].instances.empty()) send(glass_[k], false);
    }
    if (!sunMap_) return;
    GLint bound = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    updateShadows(sunViewProj_);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Renderer::draw(Engine& e, int width, int height) {
    if (!prepared_) prepare(e, width, height);
    if (!prepared_) return;
    prepared_ = false;
    const Mat4 viewProj = viewProj_;

    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // At a lower step the scene goes to a smaller picture, scaled up over the target at the end.
    // Else smoothed edges: a multisampled buffer, resolved into the target at the end.
    int drawW = width, drawH = height;
    const bool scaled = useScaled(width, height, drawW, drawH);
    bool msaa = !scaled && useMultisample(width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Outward faces are seen clockwise through a left-handed view (engine/core/math.h).
    glFrontFace(GL_CW);

    glBindFramebuffer(GL_FRAMEBUFFER, msaa     ? msaaFbo_
                                      : scaled ? scale_->framebuffer()
                                               : static_cast<GLuint>(target));
    glViewport(0, 0, drawW, drawH);
    glClearColor(frame_.horizon.x, frame_.horizon.y, frame_.horizon.z, 1);
    glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers every pixel no mesh does

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_[shadowCurrent_]);
    drawLit(frame_.opaque, Pass::Sunny, true, viewProj);
    drawLit(frame_.opaque, Pass::Plain, false, viewProj);

    drawSky(viewProj);

    // See-through meshes (glass) and pictures last, blended over what is behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawLit(frame_.transparent, Pass::Glass, sunMap_, viewProj);
    drawBillboards(viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);  // GL's own, for the widgets drawn next
    glBindVertexArray(0);
    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    if (scaled) scale_->present(static_cast<GLuint>(target), width, height, quality_.smoothing);
}

void Renderer::setQuality(const QualityStep& q) {
    if (q.renderScale == quality_.renderScale && q.shadows == quality_.shadows &&
        q.smoothing == quality_.smoothing)
        return;
    quality_ = q;
    // The lists of what is seen were split by the sun's map and made for the old picture's size.
    for (Mesh& m : meshes_) m.seenView = Mat4(0);
}

bool Renderer::useScaled(int width, int height, int& w, int& h) {
    w = RenderScale::scaled(width, quality_.renderScale);
    h = RenderScale::scaled(height, quality_.renderScale);
    if ((w == width && h == height) || scaleFailed_) {
        w = width;
        h = height;
        return false;
    }
    try {
        if (!scale_) scale_ = std::make_unique<RenderScale>();
    } catch (const std::exception&) {
        scaleFailed_ = true;  // a driver that cannot build the pass draws every step at full size
    }
    if (scale_ && scale_->ready(w, h)) return true;
    scaleFailed_ = true;
    w = width;
    h = height;
    return false;
}

// A multisampled colour and depth buffer of the target's size, made again when the size changes;
// false (draw straight into the target) when multisampling is off or the driver refuses it.
bool Renderer::useMultisample(int width, int height) {
#ifdef __EMSCRIPTEN__
    // WebGL resolves only into a target of the same format, and the page's canvas has no alpha
    // channel: the resolve would fail and leave the scene black.
    bool automatic = false;
#else
    bool automatic = !softwareGl_;
#endif
    int want = settings_.multisamples < 0 ? (automatic ? 4 : 0) : settings_.multisamples;
    if (want <= 1 || msaaFailed_) return false;
    if (msaaFbo_ && width == msaaW_ && height == msaaH_) return true;
    GLint maxSamples = 0, maxSize = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (maxSamples < 2 || width > maxSize || height > maxSize) return false;
    int samples = std::min(want, maxSamples);
    if (!msaaFbo_) {
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(2, msaaBuffers_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaBuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaBuffers_[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    msaaW_ = width;
    msaaH_ = height;
    if (!ok) {
        msaaFailed_ = true;  // once is enough: draw without it from now on
        return false;
    }
    return true;
}

}  // namespace eng::render
