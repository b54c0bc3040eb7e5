#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng::render {

namespace {

// Instance attributes: locations 2..5 world matrix columns, 6 colour, 7 glow.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iGlow;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vGlow;
out vec4 vLight;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    // Rotation times scale: the inverse transpose divides by the squared axis lengths.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = w.xyz;
    vColor = iColor;
    vGlow = iGlow;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vGlow;
in vec4 vLight;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uShadows;
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;
float lightSeen(float ndl) {
    if (uShadows < 0.5 || ndl <= 0.0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float bias = 0.0008 + 0.002 * (1.0 - ndl);
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
    return sum * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.42, 0.50, 0.62), n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + uLightColor * (ndl * lightSeen(ndl)));
    lit = mix(lit, vColor.rgb * 1.2, vGlow);
    float fog = 1.0 - exp(-length(vWorld - uCameraPos) * uFogDensity);
    fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), vColor.a);
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle over the whole screen at the far plane; only pixels no mesh covered are shaded.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    vec3 zenith = vec3(0.18, 0.42, 0.85);
    vec3 sky = mix(uFogColor, zenith, smoothstep(0.0, 0.55, dir.y));
    sky = mix(sky, uFogColor * 0.8, smoothstep(0.0, -0.3, dir.y));
    float sun = pow(max(dot(dir, uToLight), 0.0), 400.0);
    fragColor = vec4(sky + vec3(1.0, 0.9, 0.7) * sun, 1.0);
}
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
void main() {
    float r = length(vUv);
    if (r > 1.0) discard;
    if (vShape < 0.5) {
        // A picture disc: bright rim, the colour inside, a light spot in the middle.
        float rim = smoothstep(0.78, 0.86, r);
        vec3 c = mix(vColor.rgb, vec3(1.0), rim * 0.8 + (1.0 - smoothstep(0.0, 0.35, r)) * 0.5);
        fragColor = vec4(c, vColor.a);
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
    }
}
)";

constexpr Vec3 kFogColor{0.72f, 0.80f, 0.88f};

void instanceAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(2 + col);
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, world) + col * sizeof(Vec4)));
        glVertexAttribDivisor(2 + col, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, emissive)));
    glVertexAttribDivisor(7, 1);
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
      lit_("lit", kLitVs, kLitFs),
      depth_("depth", kDepthVs, kDepthFs),
      sky_("sky", kSkyVs, kSkyFs),
      billboard_("billboard", kBillboardVs, kBillboardFs) {
    createMeshes();
    createShadowMap();
    glGenVertexArrays(1, &emptyVao_);
}

Renderer::~Renderer() {
    for (auto* set : {&meshes_, &glass_})
        for (Mesh& m : *set) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.instances);
        }
    for (Mesh& m : meshes_) glDeleteBuffers(1, &m.vbo), glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &billboardVbo_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
}

void Renderer::createMeshes() {
    for (int k = 0; k < kMeshKinds; ++k) {
        MeshData d = makeMesh(static_cast<MeshKind>(k));
        Mesh& m = meshes_[k];
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)),
                     d.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        m.indexCount = static_cast<GLsizei>(d.indices.size());
        m.closed = d.closed;
        for (Mesh* target : {&meshes_[k], &glass_[k]}) {
            target->vbo = m.vbo;
            target->ibo = m.ibo;
            target->indexCount = m.indexCount;
            target->closed = m.closed;
            glGenVertexArrays(1, &target->vao);
            glBindVertexArray(target->vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            if (target == &meshes_[k])
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                             d.indices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &target->instances);
            instanceAttributes(target->instances);
        }
    }
    glBindVertexArray(0);

    // Billboards: one unit quad (a strip) plus an instance buffer.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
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
    if (settings_.shadowMapSize <= 0) return;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::upload(Mesh& m, const std::vector<MeshInstance>& inst) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    auto bytes = static_cast<GLsizeiptr>(inst.size() * sizeof(MeshInstance));
    if (inst.size() > m.capacity) {
        m.capacity = std::max<std::size_t>(inst.size() * 3 / 2, 64);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(MeshInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, inst.data());
}

void Renderer::drawBatches(const std::array<MeshBatch, kMeshKinds>& batches, bool castersOnly, bool glass) {
    for (int k = 0; k < kMeshKinds; ++k) {
        const MeshBatch& b = batches[k];
        std::size_t n = castersOnly ? b.casters : b.instances.size();
        if (!n) continue;
        Mesh& m = glass ? glass_[k] : meshes_[k];
        if (m.closed && !glass)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glBindVertexArray(m.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(n));
    }
    glDisable(GL_CULL_FACE);
}

void Renderer::drawShadows(const Mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_.id());
    setMat(depth_, "uLightViewProj", lightViewProj);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    drawBatches(frame_.opaque, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawSky(const Mat4& viewProj) {
    glUseProgram(sky_.id());
    setMat(sky_, "uInvViewProj", glm::inverse(viewProj));
    setVec(sky_, "uCameraPos", frame_.cameraPosition);
    setVec(sky_, "uToLight", frame_.toLight);
    setVec(sky_, "uFogColor", kFogColor);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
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
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame_.billboards.size()));
}

void Renderer::draw(Engine& e, int width, int height) {
    if (width <= 0 || height <= 0) return;
    gather(e, static_cast<float>(width) / static_cast<float>(height), frame_);
    Mat4 viewProj = frame_.projection * frame_.view;

    // Upload once; the shadow pass and the lit pass read the same buffers.
    for (int k = 0; k < kMeshKinds; ++k) {
        if (!frame_.opaque[k].instances.empty()) upload(meshes_[k], frame_.opaque[k].instances);
        if (!frame_.transparent[k].instances.empty()) upload(glass_[k], frame_.transparent[k].instances);
    }

    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    bool shadows = shadowFbo_ != 0;
    Mat4 lightViewProj(1);
    if (shadows) {
        Vec3 centre = frame_.cameraPosition + frame_.cameraForward * (settings_.shadowExtent * 0.6f);
        Vec3 up = std::abs(frame_.toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        float r = settings_.shadowExtent;
        Mat4 lightView = glm::lookAt(centre + frame_.toLight * 200.0f, centre, up);
        lightViewProj = glm::ortho(-r, r, -r, r, 1.0f, 400.0f) * lightView;
        drawShadows(lightViewProj);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(lit_.id());
    setMat(lit_, "uViewProj", viewProj);
    setMat(lit_, "uLightViewProj", lightViewProj);
    setVec(lit_, "uToLight", frame_.toLight);
    setVec(lit_, "uLightColor", frame_.lightColor);
    setVec(lit_, "uCameraPos", frame_.cameraPosition);
    setVec(lit_, "uFogColor", kFogColor);
    glUniform1f(lit_.uniform("uFogDensity"), settings_.fogDensity);
    glUniform1f(lit_.uniform("uShadows"), shadows ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(lit_.uniform("uShadowMap"), 0);
    drawBatches(frame_.opaque, false, false);

    drawSky(viewProj);

    // See-through meshes (glass) and pictures last, blended over what is behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(lit_.id());
    drawBatches(frame_.transparent, false, true);
    drawBillboards(viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace eng::render
