/*
 * Builds scenery objects from a mesh kind, a local place and size, and a colour; turntable()
 * stacks two such cylinders.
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

eng::GameObject& turntable(eng::Engine& e, eng::GameObject& parent, float diameter, float thickness) {
    // Raised by half its height, so the underside rests on the parent's origin.
    auto& disc = shape(e, parent, "Disc", eng::MeshKind::Cylinder, {0, thickness / 2, 0},
                       {diameter, thickness, diameter}, {0.12f, 0.12f, 0.14f, 1});
    disc.castShadows = false;  // a floor: it takes the car's shadow
    // Wider and lower than the disc, so it shows as a ring: at thickness 0.5 it is 0.4 tall, ends
    // 0.1 below the disc's top and sticks out 0.2 all round.
    shape(e, parent, "Rim", eng::MeshKind::Cylinder, {0, thickness * 0.4f, 0},
          {diameter + 0.4f, thickness * 0.8f, diameter + 0.4f}, {1, 0.62f, 0.05f, 1}, 0.4f)
        .castShadows = false;
    return disc.gameObject();
}

}  // namespace content
