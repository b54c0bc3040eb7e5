#pragma once
// The clouds' picture, made in code: a tiling field of soft noise, the same on every run.
#include <cstdint>
#include <vector>

namespace eng::render {

/// `size` x `size` bytes (a power of two), 0..255, tiling on both axes: a few octaves of smoothed
/// lattice noise, so a threshold on it gives cloud shapes with soft edges.
std::vector<std::uint8_t> cloudNoise(int size);

}  // namespace eng::render
