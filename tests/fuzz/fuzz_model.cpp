// Fuzz target: the model reader. Any bytes are read as a model or refused with a reason, and a
// model read has only whole triangles inside its vertices and pictures of the size they claim.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Model m;
    std::string error;
    if (!eng::readModel({data, size}, "/nonexistent", m, error)) {
        if (error.empty() || !m.parts.empty()) std::abort();
        return 0;
    }
    for (const eng::ModelPart& p : m.parts) {
        if (p.indices.size() % 3) std::abort();
        for (auto i : p.indices)
            if (i >= p.vertices.size()) std::abort();
        for (const auto& v : p.vertices)
            if (!std::isfinite(v.pos.x + v.pos.y + v.pos.z)) std::abort();
        if (p.image >= static_cast<int>(m.images.size())) std::abort();
    }
    for (const eng::Bitmap& img : m.images)
        if (img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
            std::abort();
    return 0;
}
