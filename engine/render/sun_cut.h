#pragma once
// Cutting a sunlit triangle at the edge of the sun's map, on the CPU: the part inside the map's
// square is drawn with the shader kind that looks the map up, the rest with the plain kind (the
// map would answer "lit" there). Software GL runs the lookup for every pixel handed to that
// kind, and a level's ground or a long track piece is a triangle far wider than the map.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng::render {

struct CutCorner {
    std::uint32_t index;  ///< vertex index the triangles use
    Vec3 pos, normal;
    Vec3 light;          ///< x, y and depth in the sun's box: -1..1 inside
    std::uint32_t from;  ///< a corner of the triangle it was cut from (its glow)
    Vec2 uv{0, 0};       ///< picture coordinates and colour, along the cut edge
    Vec4 color{1, 1, 1, 1};
};

/// Appends `tri` to `inside` or `outside` as index triples; one across the square's edge and at
/// least a quarter of its width is cut along the edge lines, the cut points appended to `added`
/// (indices from `firstAdded` on, no more than `room` in all), shared by every part they border.
void cutAtSunSquare(const std::array<CutCorner, 3>& tri, std::uint32_t firstAdded, std::size_t room,
                    std::vector<CutCorner>& added, std::vector<std::uint32_t>& inside,
                    std::vector<std::uint32_t>& outside);

}  // namespace eng::render
