#include "engine/render/sky.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

namespace {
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

}  // namespace eng::render
