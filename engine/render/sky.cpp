#include "engine/render/sky.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace eng::render {

namespace {

constexpr int kCols = 24, kCloudTexels = 128;

// What the sky's grid and the disc's quad share: the view direction at the far plane, the gradient,
// and where the view meets the clouds' dome (flatter than a plane towards the horizon, where a
// plane's clouds would crowd into repeats of the same few; thinned out down there too).
const char* kSkyCommon = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uZenith;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform vec2 uDrift;
vec3 viewAt(vec2 ndc) {
    vec4 w = uInvViewProj * vec4(ndc, 1.0, 1.0);
    return normalize(w.xyz / w.w - uCameraPos);
}
vec3 gradient(vec3 dir) {
    vec3 sky = mix(uFogColor, uZenith, smoothstep(0.0, 0.55, dir.y));
    return mix(sky, uFogColor * 0.8, smoothstep(0.0, -0.3, dir.y));
}
vec2 cloudAt(vec3 dir) { return dir.xz / (max(dir.y, 0.0) + 0.3) * 0.45 + uDrift; }
float cloudFade(vec3 dir) { return smoothstep(0.02, 0.2, max(dir.y, 0.0)); }
)";

// The clouds' picture is looked up per vertex of a fine grid, not per pixel: a cloud's edge is soft
// across a cell (53 x 16 pixels at 1280x720) anyway, and each sky pixel costs no more than the
// plain gradient.
const char* kSkyVs = R"(
layout(location = 0) in vec2 aNdc;
#ifdef CLOUDS
uniform sampler2D uClouds;
uniform float uCover;
#endif
out vec3 vSky;
void main() {
    vec3 dir = viewAt(aNdc);
    vSky = gradient(dir);
#ifdef CLOUDS
    float n = textureLod(uClouds, cloudAt(dir), 0.0).r;
    float cloud = clamp((n + uCover - 1.0) * 6.5, 0.0, 1.0) * cloudFade(dir) * 0.94;
    // Thick cloud is darker underneath; near the sun the clouds' edges light up.
    vec3 lit = uCloudColor + uSunColor * (0.3 * pow(max(dot(dir, uToLight), 0.0), 12.0));
    vSky = mix(vSky, lit - lit * clamp(n * 0.62 - 0.34, 0.0, 0.28), cloud);
#endif
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vSky;
out vec4 fragColor;
void main() { fragColor = vec4(vSky, 1.0); }
)";

// The disc and its glow on a quad around the sun, premultiplied over the sky: hidden behind the
// clouds that pass in front of it.
const char* kDiscVs = R"(
layout(location = 0) in vec2 aCorner;
uniform vec2 uCentre;
uniform vec2 uHalf;
out vec2 vQuad;
out vec2 vUv;
out float vFade;
void main() {
    vec2 ndc = uCentre + aCorner * uHalf;
    vec3 dir = viewAt(ndc);
    vQuad = aCorner;
    vUv = cloudAt(dir);
    vFade = cloudFade(dir);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* kDiscFs = R"(
in vec2 vQuad;
in vec2 vUv;
in float vFade;
uniform sampler2D uClouds;
uniform float uCover;
uniform float uDisc;  // the disc's radius, a share of the quad's half width
out vec4 fragColor;
void main() {
    float r = length(vQuad);
    if (r >= 1.0) discard;
    float cloud = clamp((texture(uClouds, vUv).r + uCover - 1.0) * 6.5, 0.0, 1.0) * vFade;
    float disc = (1.0 - smoothstep(uDisc * 0.85, uDisc, r)) * (1.0 - 0.95 * cloud);
    float glow = 0.45 * (1.0 - r) * (1.0 - r) * (1.0 - r) * (1.0 - 0.7 * cloud);
    fragColor = vec4(uSunColor * (disc + glow), disc);
}
)";

std::string withCommon(const char* defines, const char* src) {
    return std::string(defines) + kSkyCommon + src;
}

void setMat(const GlProgram& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void setVec(const GlProgram& p, const char* name, const Vec3& v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}

float lattice(int x, int y, int period, std::uint32_t seed) {
    auto h = static_cast<std::uint32_t>((x % period + period) % period) * 73856093u ^
             static_cast<std::uint32_t>((y % period + period) % period) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Smoothly blended lattice values, `period` cells across the picture (so it tiles).
float valueNoise(float x, float y, int period, std::uint32_t seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

}  // namespace

std::vector<std::uint8_t> cloudNoise(int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0, weight = 0, amp = 1;
            for (int o = 0, cells = 4; o < 5; ++o, cells *= 2, amp *= 0.5f) {
                float at = static_cast<float>(cells) / static_cast<float>(size);
                sum += amp * valueNoise(static_cast<float>(x) * at, static_cast<float>(y) * at, cells,
                                        static_cast<std::uint32_t>(o + 1));
                weight += amp;
            }
            // Stretched around the middle: more clear sky and more solid cloud, fewer grey wisps.
            float v = std::clamp((sum / weight - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(v * 255));
        }
    return out;
}

SkyPass::SkyPass()
    : plain_("sky", withCommon("", kSkyVs).c_str(), withCommon("", kSkyFs).c_str()),
      clouds_("sky with clouds", withCommon("#define CLOUDS\n", kSkyVs).c_str(),
              withCommon("#define CLOUDS\n", kSkyFs).c_str()),
      disc_("the sun's disc", withCommon("", kDiscVs).c_str(), withCommon("", kDiscFs).c_str()) {
    // A grid over the screen, row by row from the bottom, so the lowest rows can be left out.
    std::vector<float> v;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c)
            v.insert(v.end(),
                     {-1 + 2.0f * static_cast<float>(c) / kCols, -1 + 2.0f * static_cast<float>(r) / kRows});
    std::vector<std::uint16_t> idx;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            auto at = [](int row, int col) { return static_cast<std::uint16_t>(row * (kCols + 1) + col); };
            idx.insert(idx.end(),
                       {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    vao_ = vertexArrayOf2d(v.data(), v.size(), vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)),
                 idx.data(), GL_STATIC_DRAW);

    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    discVao_ = vertexArrayOf2d(corners, 8, discVbo_);
    glBindVertexArray(0);

    const auto noise = cloudNoise(kCloudTexels);
    glGenTextures(1, &cloudTex_);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudTexels, kCloudTexels, 0, GL_RED, GL_UNSIGNED_BYTE,
                 noise.data());
    // No mipmaps: choosing a level costs every pixel more than the shimmer they would take from
    // the far clouds, which fade out towards the horizon anyway.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &discVao_);
    glDeleteBuffers(1, &discVbo_);
    glDeleteTextures(1, &cloudTex_);
}

void SkyPass::draw(const FrameData& f, const Mat4& viewProj, int hiddenRows) {
    const Mat4 inv = glm::inverse(viewProj);
    const bool clouds = f.cloudCover > 0;
    auto common = [&](const GlProgram& p) {
        glUseProgram(p.id());
        setMat(p, "uInvViewProj", inv);
        setVec(p, "uCameraPos", f.cameraPosition);
        setVec(p, "uFogColor", f.horizon);
        setVec(p, "uZenith", f.zenith);
        setVec(p, "uToLight", f.toLight);
        setVec(p, "uSunColor", f.sunDiscColor);
        setVec(p, "uCloudColor", f.cloudColor);
        // One repeat of the picture is about 3 km of the cloud layer: drift in repeats.
        glUniform2f(p.uniform("uDrift"), std::fmod(f.skyTime * f.cloudSpeed / 3000.0f, 1.0f), 0);
        glUniform1i(p.uniform("uClouds"), 2);
        glUniform1f(p.uniform("uCover"), f.cloudCover);
    };
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    if (hiddenRows < kRows) {
        common(clouds ? clouds_ : plain_);
        glBindVertexArray(vao_);
        const int from = std::max(hiddenRows, 0) * kCols * 6;
        glDrawElements(GL_TRIANGLES, kRows * kCols * 6 - from, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(from) * sizeof(std::uint16_t)));
    }
    if (f.sunDiscSize > 0) {
        common(disc_);
        drawDisc(f, viewProj, inv);
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void SkyPass::drawDisc(const FrameData& f, const Mat4& viewProj, const Mat4&) {
    const Vec4 clip = viewProj * Vec4(f.cameraPosition + f.toLight * (0.5f * f.farClip), 1);
    if (clip.w <= 0) return;  // behind the camera
    // The glow reaches five disc radii, and at least 6 degrees.
    const float halfDeg = std::max(f.sunDiscSize * 2.5f, 6.0f);
    const float t = std::tan(glm::radians(halfDeg));
    const Vec2 centre(clip.x / clip.w, clip.y / clip.w);
    const Vec2 half(t * std::abs(f.projection[0][0]), t * std::abs(f.projection[1][1]));
    if (std::abs(centre.x) > 1 + half.x || std::abs(centre.y) > 1 + half.y) return;
    glUniform2f(disc_.uniform("uCentre"), centre.x, centre.y);
    glUniform2f(disc_.uniform("uHalf"), half.x, half.y);
    glUniform1f(disc_.uniform("uDisc"), f.sunDiscSize * 0.5f / halfDeg);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(discVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}

}  // namespace eng::render
