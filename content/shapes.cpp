/*
 * Makes one coloured mesh object, placed and scaled relative to its parent, and returns the
 * renderer so the caller can adjust it or reach its object.
 */
#include "content/shapes.h"

namespace content {

eng::MeshRenderer& shape(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::MeshKind kind,
                         eng::Vec3 pos, eng::Vec3 size, eng::Color color, float emissive) {
    auto& g = e.create(name, &parent);
    g.transform().setLocalPosition(pos);
    g.transform().setLocalScale(size);
    auto& r = g.addComponent<eng::MeshRenderer>();
    r.mesh = kind;
    r.color = color;
    r.emissive = emissive;
    return r;
}

}  // namespace content
