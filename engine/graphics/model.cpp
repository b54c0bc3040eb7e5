/*
 * Turns the bytes of a .glb file into a flat Model and keeps loaded models and textures by name. A
 * model passes through a container check, then the glTF reader, which calls back for embedded
 * pictures, then a walk of the node tree that bakes transforms into vertices and emits one part
 * per drawn primitive. After the walk, the pictures still in use are gathered and renumbered, and
 * the bounds are measured. Steps report failure by returning false with a message in a shared
 * error string, and the public entry point then empties the result. The cache sits on top and
 * remembers failures as well as successes.
 */
#include "engine/graphics/model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

// The reader's implementation lives here once. Pictures are decoded by our own callback (through
// libstb), files it names are read by us from the textures folder, and it reads no other file.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <stb_image.h>
#include <tiny_gltf.h>

namespace eng {

namespace tg = tinygltf;

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more never reaches a
// sign bit. Reading byte by byte also works at any alignment: 14 00 00 00 in hex gives 20.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The container's header and chunks, checked before the reader sees them: its own check lets the
// binary chunk's header run past the end of the file.
bool checkContainer(std::span<const std::uint8_t> b, std::string& error) {
    if (b.size() > kMaxModelBytes) {
        error = "larger than " + std::to_string(kMaxModelBytes >> 20) + " MiB";
        return false;
    }
    // Twenty bytes are the 12-byte file header plus the 8-byte header of the first chunk. Having
    // them is what allows the fixed reads up to b[19] below.
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) {
        error = "not a glTF binary";
        return false;
    }
    if (le32(&b[4]) != 2) {
        error = "glTF version " + std::to_string(le32(&b[4])) + ", not 2";
        return false;
    }
    if (le32(&b[8]) != b.size()) {
        error = "truncated: the header says " + std::to_string(le32(&b[8])) + " bytes, the file has " +
                std::to_string(b.size());
        return false;
    }
    // Held in 64 bits so that 20 + json cannot wrap, even for a length near 4 GiB.
    const std::uint64_t json = le32(&b[12]);
    if (le32(&b[16]) != 0x4E4F534Au || 20 + json > b.size()) {
        error = "truncated or broken JSON chunk";
        return false;
    }
    const std::uint64_t bin = 20 + json;
    // The binary chunk is optional, so a file ending right after the JSON passes. With 100 bytes
    // of JSON, bin is 120: a 120-byte file is accepted, while a 124-byte one is refused because
    // the next chunk header needs bytes up to 128. The order of the tests matters, as the length
    // at bin is read only once its header is known to fit.
    if (bin < b.size() && (bin + 8 > b.size() || bin + 8 + le32(&b[bin]) > b.size())) {
        error = "truncated binary chunk";
        return false;
    }
    return true;
}

// Carries the picture decoder's own message past the glTF reader, so that readModelInto can prefer
// it to the reader's text.
struct ImageContext {
    std::string error;
};

// Called by the glTF reader during loading, for pictures whose bytes it has at hand. The decoding
// and its size limits are those of readImage, and `user` must point to the ImageContext registered
// with the loader.
bool decodeImage(tg::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    Bitmap decoded;
    std::string why;
    // A negative size becomes 0, which readImage refuses as empty, instead of turning into a huge
    // unsigned length.
    if (!readImage({bytes, static_cast<std::size_t>(std::max(size, 0))}, decoded, why)) {
        auto* ctx = static_cast<ImageContext*>(user);
        ctx->error = "picture " + std::to_string(index) + ": " + why;
        if (err) *err += ctx->error;
        return false;
    }
    image->width = decoded.width;
    image->height = decoded.height;
    // readImage delivers four 8-bit channels whatever the source held. readModelInto checks these
    // same values before it takes the pixels.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.rgba);
    return true;
}

/// An accessor's elements as floats, `want` components each (fewer in the file: the rest stay as
/// given in `fill`); every byte it reads is checked to lie inside its buffer.
bool readFloats(const tg::Model& m, int index, int want, std::vector<float>& out, std::string& error,
                const char* what, std::size_t expectCount = 0) {
    auto fail = [&](const std::string& why) {
        error = std::string(what) + ": " + why;
        return false;
    };
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) return fail("no such accessor");
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor keeps replacement values elsewhere, so reading its base buffer alone would
    // give wrong data.
    if (a.sparse.isSparse) return fail("sparse accessors are not read");
    const int comps = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (comps <= 0 || comps > 4 || size <= 0) return fail("unknown element type");
    // Fewer components are allowed for texture coordinates and colours, but three-component data
    // must be exactly three. An RGB colour read with `want` 4 therefore passes, and its alpha
    // keeps the 1 set by the resize below.
    if (comps > want || (want == 3 && comps != 3)) return fail("wrong element type");
    // Refusing zero here also keeps a.count - 1 in the range check below from wrapping.
    if (a.count == 0 || a.count > kMaxModelVertices * 3) return fail("element count out of range");
    // An expectCount of 0 means no expectation. The positions are read that way, and their count
    // then binds the other attributes.
    if (expectCount && a.count != expectCount) return fail("element count differs from the positions'");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        return fail("no such buffer view");
    const tg::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size()) return fail("no such buffer");
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t elem = static_cast<std::size_t>(comps * size);
    // A stride of 0 in the file means the elements are tightly packed. The last element needs only
    // its own bytes, not a full stride: three 12-byte elements at stride 32 need 2 * 32 + 12 = 76
    // bytes, not 96.
    const std::size_t stride = v.byteStride ? v.byteStride : elem;
    // Offsets and strides come from the file: each checked against what is left, so no sum overflows.
    if (stride < elem || stride > 256 || v.byteOffset > data.size() ||
        v.byteLength > data.size() - v.byteOffset || a.byteOffset > v.byteLength ||
        (a.count - 1) * stride + elem > v.byteLength - a.byteOffset)
        return fail("reads past its buffer");
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    const std::size_t first = out.size();
    // Missing components are filled in advance: 1 when four are wanted, otherwise 0. The loop then
    // overwrites only what the file supplies.
    out.resize(first + a.count * static_cast<std::size_t>(want), want == 4 ? 1.0f : 0.0f);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = base + i * stride;
        for (int c = 0; c < comps; ++c) {
            float f = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied rather than read through a float pointer, since the file's offsets
                    // need not be aligned for a float.
                    std::memcpy(&f, p + c * 4, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Integer components are mapped to 0..1, so 255 gives 1 and 51 gives 0.2.
                    f = static_cast<float>(p[c]) / 255.0f;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, p + c * 2, 2);
                    f = static_cast<float>(s) / 65535.0f;
                    break;
                }
                default:
                    return fail("component type not read");
            }
            // Infinities are refused along with NaN, so callers get finite input, though a later
            // transform can still overflow.
            if (!std::isfinite(f)) return fail("not a number");
            out[first + i * static_cast<std::size_t>(want) + static_cast<std::size_t>(c)] = f;
        }
    }
    return true;
}

// Fills `out`, which must arrive empty, with a triangle list whose entries are all below
// `vertices`. The rest of the file indexes vertices without checking again and relies on that.
bool readIndices(const tg::Model& m, int index, std::size_t vertices, std::vector<std::uint32_t>& out,
                 std::string& error) {
    if (index < 0) {  // none: the vertices in order, three to a triangle
        if (vertices % 3) {
            error = "no indices and " + std::to_string(vertices) + " vertices: not whole triangles";
            return false;
        }
        for (std::size_t i = 0; i < vertices; ++i) out.push_back(static_cast<std::uint32_t>(i));
        return true;
    }
    if (static_cast<std::size_t>(index) >= m.accessors.size()) {
        error = "indices: no such accessor";
        return false;
    }
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.type != TINYGLTF_TYPE_SCALAR || a.sparse.isSparse || a.bufferView < 0 ||
        static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size() || a.count > kMaxModelVertices * 6) {
        error = "indices: not a plain list";
        return false;
    }
    const tg::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    // The size is not positive for a component type the reader does not know, which the next test
    // refuses. Eight-byte components are refused there too.
    const int size = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size() || size <= 0 || size == 8) {
        error = "indices: no such buffer";
        return false;
    }
    const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t stride = v.byteStride ? v.byteStride : static_cast<std::size_t>(size);
    // The same bounds reasoning as in readFloats, with one difference: an empty list is allowed
    // here, so the count is tested first to keep a.count - 1 from wrapping.
    if (stride < static_cast<std::size_t>(size) || stride > 256 || v.byteOffset > data.size() ||
        v.byteLength > data.size() - v.byteOffset || a.byteOffset > v.byteLength ||
        (a.count && (a.count - 1) * stride + static_cast<std::size_t>(size) > v.byteLength - a.byteOffset)) {
        error = "indices: read past their buffer";
        return false;
    }
    const unsigned char* p = data.data() + v.byteOffset + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i, p += stride) {
        std::uint32_t k = 0;
        // Indices of 1, 2 or 4 bytes are widened to 32 bits, assembled from little-endian bytes so
        // that alignment does not matter.
        if (size == 1)
            k = p[0];
        else if (size == 2)
            k = static_cast<std::uint32_t>(p[0] | p[1] << 8);
        else
            k = le32(p);
        // With 24 vertices the valid indices are 0 to 23, so 24 is already refused.
        if (k >= vertices) {
            error =
                "index " + std::to_string(k) + " out of range of " + std::to_string(vertices) + " vertices";
            return false;
        }
        out.push_back(k);
    }
    if (out.size() % 3) {
        error = "indices: not whole triangles";
        return false;
    }
    return true;
}

// Gives the node's transform relative to its parent. A full matrix takes precedence, and otherwise
// translation, rotation and scale are combined, each one left out when absent.
Mat4 nodeMatrix(const tg::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices column by column, so the sixteen values are copied in
        // order without transposing.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Built as T * R * S, so a point is scaled first, then rotated, then moved. With scale 2 and
    // translation 5 along x, a point at x = 1 lands at 7; the opposite order would give 12.
    Mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w while this glm constructor takes w first, hence index
    // 3 in front. It is normalised because mat4_cast gives a pure rotation only for a unit
    // quaternion.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::normalize(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Walks the node tree depth first, going from node to mesh to primitive, and appends finished
// parts to the output. It holds references, so the glTF model, the output and the error string
// must outlive it. One instance serves the whole model because its counters run across all root
// nodes. After a failure the output may hold some parts, which readModel throws away.
class Flattener {
public:
    Flattener(const tg::Model& m, Model& out, std::string& error) : m_(m), out_(out), error_(error) {}

    bool node(int index, const Mat4& parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.nodes.size()) return fail("no such node");
        // A node graph may loop or share nodes without end: bound the walk.
        if (depth > 32 || ++visits_ > 4096) return fail("node tree too deep or too large");
        const tg::Node& n = m_.nodes[static_cast<std::size_t>(index)];
        // The parent goes on the left, so a vertex passes through its own node's transform first
        // and then outward to the root.
        const Mat4 world = parent * nodeMatrix(n);
        // Finite factors can still overflow when multiplied down the tree, so the product is
        // checked at each node.
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(glm::value_ptr(world)[i])) return fail("node transform not a number");
        // A negative mesh index marks a node that only groups or moves its children.
        if (n.mesh >= 0 && !mesh(n.mesh, world)) return false;
        if (n.mesh >= static_cast<int>(m_.meshes.size())) return fail("no such mesh");
        for (int c : n.children)
            if (!node(c, world, depth + 1)) return false;
        return true;
    }

private:
    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    // A mesh used by several nodes is read again for each one, since its vertices are baked with a
    // different transform each time. Each use counts towards the vertex limit.
    bool mesh(int index, const Mat4& world) {
        if (static_cast<std::size_t>(index) >= m_.meshes.size()) return fail("no such mesh");
        const tg::Mesh& mesh = m_.meshes[static_cast<std::size_t>(index)];
        // Only a real boolean in the extras changes this. A number or a string under the same key
        // leaves shadows on.
        bool casts = true;
        if (mesh.extras.IsObject() && mesh.extras.Has("castShadows") &&
            mesh.extras.Get("castShadows").IsBool())
            casts = mesh.extras.Get("castShadows").Get<bool>();
        for (const tg::Primitive& p : mesh.primitives) {
            // A mode of -1 is taken as triangles. Any other mode, strips and fans included, is
            // skipped without failing the model.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // lines and points: not drawn
            if (!primitive(p, world, casts)) return false;
        }
        return true;
    }

    // Reads one primitive's attributes, checks its indices and material, and only then builds
    // world-space vertices. The part is appended as the last step, so a failed primitive leaves
    // none behind.
    bool primitive(const tg::Primitive& p, const Mat4& world, bool casts) {
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        std::vector<float> pos, nor, uv, col;
        if (attr("POSITION") < 0) return fail("a part without positions");
        if (!readFloats(m_, attr("POSITION"), 3, pos, error_, "positions")) return false;
        const std::size_t count = pos.size() / 3;
        // The limit is on the sum over the whole model, 262144 vertices as read from the file, not
        // on each part.
        if (total_ + count > kMaxModelVertices)
            return fail("more than " + std::to_string(kMaxModelVertices) + " vertices");
        total_ += count;
        if (attr("NORMAL") >= 0 && !readFloats(m_, attr("NORMAL"), 3, nor, error_, "normals", count))
            return false;
        if (attr("TEXCOORD_0") >= 0 &&
            !readFloats(m_, attr("TEXCOORD_0"), 2, uv, error_, "texture coordinates", count))
            return false;
        if (attr("COLOR_0") >= 0 && !readFloats(m_, attr("COLOR_0"), 4, col, error_, "vertex colours", count))
            return false;
        ModelPart part;
        // Checked against the position count, since part.vertices is still empty at this point.
        if (!readIndices(m_, p.indices, count, part.indices, error_)) return false;
        if (!material(p.material, part)) return false;
        part.castShadows = casts;

        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // stretching x by 2 must shrink a normal's x by half before it is made unit length again.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        // A negative determinant means the transform mirrors, as a scale of (-1, 1, 1) does, which
        // reverses the winding of every triangle.
        const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
        part.vertices.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            ModelVertex& v = part.vertices[i];
            v.pos = Vec3(world * Vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1));
            if (!nor.empty()) {
                Vec3 n = normalMatrix * Vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]);
                float len = glm::length(n);
                // A node flattened to zero scale has no usable inverse, so the length can come out
                // as zero, infinite or NaN. All of these fall back to straight up.
                v.normal = len > 1e-12f && std::isfinite(len) ? n / len : Vec3(0, 1, 0);
            }
            if (!uv.empty()) v.uv = Vec2(uv[i * 2], uv[i * 2 + 1]);
            if (!col.empty()) v.color = Vec4(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]);
            if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y) || !std::isfinite(v.pos.z))
                return fail("position not a number");
        }
        // Swapping two corners turns 0, 1, 2 into 0, 2, 1 and restores the front side, which
        // back-face culling depends on.
        if (mirrored)
            for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
                std::swap(part.indices[i + 1], part.indices[i + 2]);
        // Must come after the winding swap, because the face normals are computed from the order
        // of the corners.
        if (nor.empty()) flatten(part);
        // An index list with no entries is valid but draws nothing, so it leaves no part. A model
        // made only of such lists ends as "no triangles".
        if (!part.indices.empty()) out_.parts.push_back(std::move(part));
        return true;
    }

    // No normals given: every triangle its own face normal (flat shading), corners not shared.
    static void flatten(ModelPart& part) {
        std::vector<ModelVertex> v;
        v.reserve(part.indices.size());
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            // Copies, not references: a corner shared by several faces needs a different normal in
            // each. A cube with 8 vertices and 36 indices becomes 36 vertices.
            ModelVertex a = part.vertices[part.indices[i]], b = part.vertices[part.indices[i + 1]],
                        c = part.vertices[part.indices[i + 2]];
            Vec3 n = glm::cross(b.pos - a.pos, c.pos - a.pos);
            float len = glm::length(n);
            // A triangle with no area has no direction of its own and gets the up vector instead
            // of a division by zero.
            n = len > 1e-20f ? n / len : Vec3(0, 1, 0);
            a.normal = b.normal = c.normal = n;
            v.insert(v.end(), {a, b, c});
        }
        part.vertices = std::move(v);
        // Each corner is now its own vertex, so the indices simply count up.
        for (std::size_t i = 0; i < part.indices.size(); ++i) part.indices[i] = static_cast<std::uint32_t>(i);
    }

    // Copies the base colour, glow, sidedness and picture of a material into the part. Whatever
    // the material does not give keeps the ModelPart default.
    bool material(int index, ModelPart& part) {
        if (index < 0) return true;  // the default material: white, one-sided
        if (static_cast<std::size_t>(index) >= m_.materials.size()) return fail("no such material");
        const tg::Material& mat = m_.materials[static_cast<std::size_t>(index)];
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) part.baseColor = Vec4(f[0], f[1], f[2], f[3]);
        // Checked before the clamp, since clamping would hide an infinity and does not reliably
        // remove a NaN.
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(part.baseColor[c])) return fail("material colour not a number");
        part.baseColor = glm::clamp(part.baseColor, Vec4(0), Vec4(1));
        if (mat.emissiveFactor.size() == 3) {
            // The part has a single glow strength, so the strongest channel is taken: (0.2, 0.5,
            // 0.1) gives 0.5, and the hue is lost.
            float e = static_cast<float>(
                std::max({mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]}));
            part.emissive = std::isfinite(e) ? std::clamp(e, 0.0f, 1.0f) : 0.0f;
        }
        part.closed = !mat.doubleSided;
        const int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (tex < 0) return true;
        if (static_cast<std::size_t>(tex) >= m_.textures.size()) return fail("no such texture");
        const int src = m_.textures[static_cast<std::size_t>(tex)].source;
        if (src < 0 || static_cast<std::size_t>(src) >= m_.images.size())
            return fail("texture without a picture");
        // Still an index into the glTF file's pictures. readModelInto replaces it with an index
        // into Model::images once the walk is done.
        part.image = src;
        return true;
    }

    const tg::Model& m_;
    Model& out_;
    std::string& error_;
    // Both counters run over the whole walk and are not reset between root nodes.
    int visits_ = 0;
    std::size_t total_ = 0;
};

// Reads a whole file into `out`. The message is only the reason, and callers add the path or name.
bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    // The overload with an error code reports a missing file without throwing.
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "missing";
        return false;
    }
    // Refused before a byte is read: a broken asset must not take the memory.
    if (size > kMaxModelBytes) {
        error = "larger than " + std::to_string(kMaxModelBytes >> 20) + " MiB (" + std::to_string(size) +
                " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(size);
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return false;
    }
    return true;
}

// A picture the file names: "NAME.png" or "../textures/NAME.png", NAME plain, from the textures folder.
bool namedPicture(const std::string& uri, const std::filesystem::path& textures, Bitmap& out,
                  std::string& error) {
    std::string name = uri;
    // The one path prefix accepted, 12 characters long. "../textures/wood.png" and "wood.png" both
    // become "wood.png", while any other slash or dot fails the plain name test below.
    if (name.rfind("../textures/", 0) == 0) name = name.substr(12);
    // Five characters is the shortest possible name, one letter plus ".png". Testing the length
    // first keeps size() - 4 from wrapping.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0 ||
        !plainAssetName(name.substr(0, name.size() - 4))) {
        error = "picture \"" + uri + "\" is not a plain .png name";
        return false;
    }
    const auto path = textures / name;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readFile(path, bytes, why) || !readImage(bytes, out, why)) {
        error = "texture " + path.string() + " " + why;
        return false;
    }
    return true;
}

}  // namespace

bool plainAssetName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // Spelled-out ranges do not depend on the locale, and they reject bytes outside ASCII whether
    // char is signed or not.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

bool readImage(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    if (bytes.empty() || bytes.size() > kMaxModelBytes) {
        error = "empty or too large";
        return false;
    }
    // Fits an int because of the size limit just checked.
    const int n = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Reads only the dimensions, so an oversized picture is refused before memory for its pixels
    // is taken. At the largest side allowed, 1024 x 1024, the pixels need 4 MiB.
    if (!stbi_info_from_memory(bytes.data(), n, &w, &h, &comp)) {
        error = "not a picture";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        error =
            std::to_string(w) + " x " + std::to_string(h) + " px, more than " + std::to_string(kMaxImageSide);
        return false;
    }
    // The final 4 asks for RGBA output whatever the file holds; `comp` still reports the file's
    // own channel count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), n, &w, &h, &comp, 4);
    if (!px) {
        error = std::string("not decoded: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    // The pixels are copied because the decoder's buffer must go back through its own free
    // function.
    out.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

namespace {
// Does the work of readModel and may leave `out` partly filled on failure. It expects a fresh
// Model, since the radius only ever grows from its starting value.
bool readModelInto(std::span<const std::uint8_t> bytes, const std::filesystem::path& textures, Model& out,
                   std::string& error) {
    if (!checkContainer(bytes, error)) return false;
    tg::Model m;
    tg::TinyGLTF loader;
    ImageContext ctx;
    // The loader keeps a pointer to the context, which therefore has to live until loading has
    // finished.
    loader.SetImageLoader(&decodeImage, &ctx);
    std::string err, warn;
    bool ok = false;
    // An exception from the reader becomes an ordinary failure with its message, and `ok` stays
    // false.
    try {
        ok = loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                         "", tg::REQUIRE_VERSION);
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        // The picture decoder's message comes first as the most specific, then the first line of
        // the reader's text, then a generic one.
        error = !ctx.error.empty() ? ctx.error : err.empty() ? "not read" : err.substr(0, err.find('\n'));
        return false;
    }
    Flattener flat(m, out, error);
    const Mat4 identity(1);
    if (!m.scenes.empty()) {
        // Falls back to the first scene when the file names no default.
        std::size_t s = m.defaultScene >= 0 ? static_cast<std::size_t>(m.defaultScene) : 0;
        if (s >= m.scenes.size()) {
            error = "no such scene";
            return false;
        }
        for (int n : m.scenes[s].nodes)
            if (!flat.node(n, identity, 0)) return false;
    } else {
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            if (!flat.node(static_cast<int>(i), identity, 0)) return false;
    }
    if (out.parts.empty()) {
        error = "no triangles";
        return false;
    }
    // Only the pictures a part uses, numbered again in that order.
    std::vector<int> renumber(m.images.size(), -1);
    // Parts using pictures 3, 1, 3 end up with 0, 1, 0, and Model::images holds old 3 followed by
    // old 1. A picture shared by parts is stored once.
    for (ModelPart& p : out.parts) {
        if (p.image < 0) continue;
        auto& to = renumber[static_cast<std::size_t>(p.image)];
        if (to < 0) {
            const tg::Image& img = m.images[static_cast<std::size_t>(p.image)];
            Bitmap decoded;
            // Pixels are present when decodeImage ran. An empty picture with a name is looked up
            // in the textures folder instead, and one with neither is an error.
            if (!img.image.empty()) {
                if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8 ||
                    img.image.size() !=
                        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
                    error = "picture " + std::to_string(p.image) + " not decoded";
                    return false;
                }
                decoded.width = img.width;
                decoded.height = img.height;
                decoded.rgba = img.image;
            } else if (img.uri.empty() || !namedPicture(img.uri, textures, decoded, error)) {
                if (img.uri.empty()) error = "picture " + std::to_string(p.image) + " holds nothing";
                return false;
            }
            // Taken before the push, when the size equals the index the new picture will get.
            to = static_cast<int>(out.images.size());
            out.images.push_back(std::move(decoded));
        }
        p.image = to;
    }
    // Starting from the opposite extremes makes the first vertex set both corners. Every part kept
    // has vertices, so these values do not survive.
    out.boundsMin = Vec3(std::numeric_limits<float>::max());
    out.boundsMax = Vec3(std::numeric_limits<float>::lowest());
    for (const ModelPart& p : out.parts)
        for (const ModelVertex& v : p.vertices) {
            out.boundsMin = glm::min(out.boundsMin, v.pos);
            out.boundsMax = glm::max(out.boundsMax, v.pos);
            // Measured from the model's origin, not the centre of its bounds: a vertex at (3, 4,
            // 0) gives 5.
            out.radius = std::max(out.radius, glm::length(v.pos));
        }
    return true;
}

}  // namespace

bool readModel(std::span<const std::uint8_t> bytes, const std::filesystem::path& textures, Model& out,
               std::string& error) {
    // Clears leftovers from an earlier use of the same object, so parts and radius do not build up
    // across calls.
    out = Model{};
    if (readModelInto(bytes, textures, out, error)) return true;
    out = Model{};  // nothing half read
    return false;
}

AssetCache::AssetCache(std::filesystem::path assets) : folder_(std::move(assets)) {}

AssetCache& AssetCache::shared() {
    // Built on the first call only, so a later change to SKY_ASSETS has no effect on it.
    static AssetCache cache([] {
        if (const char* env = std::getenv("SKY_ASSETS")) return std::filesystem::path(env);
        return std::filesystem::path(SKY_ASSETS_DIR);
    }());
    return cache;
}

void AssetCache::setFolder(std::filesystem::path assets) {
    folder_ = std::move(assets);
    // Destroys every stored model, so pointers handed out earlier become invalid. Remembered
    // failures go too, and those names are tried again.
    models_.clear();
    textures_.clear();
}

// The cache owns the result, and the pointer stays valid as other names are added, because the map
// stores a pointer to each model.
const Model* AssetCache::model(const std::string& name, Log& log) {
    auto it = models_.find(name);
    if (it != models_.end()) return it->second.get();
    // The empty entry is made before loading, so a failure stays as null and the next request
    // returns at once without reading or logging again.
    auto& slot = models_[name];
    const auto path = folder_ / "models" / (name + ".glb");
    std::string error;
    std::vector<std::uint8_t> bytes;
    auto m = std::make_unique<Model>();
    // The name is checked before the disk is touched; the path built above is only text until
    // readFile opens it.
    if (!plainAssetName(name))
        error = "not a plain name";
    else if (readFile(path, bytes, error) && readModel(bytes, folder_ / "textures", *m, error))
        slot = std::move(m);
    // A name that is not plain is logged in quotes instead of as a path, since no file was looked
    // for.
    if (!slot)
        log.warn("model " + (plainAssetName(name) ? path.string() : "\"" + name + "\"") + " refused (" +
                 error + "): drawn as its plain shape");
    return slot.get();
}

// Works as model() does, with its own map, so a model and a texture may share a name.
const Bitmap* AssetCache::texture(const std::string& name, Log& log) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    auto& slot = textures_[name];
    const auto path = folder_ / "textures" / (name + ".png");
    std::string error;
    std::vector<std::uint8_t> bytes;
    auto img = std::make_unique<Bitmap>();
    if (!plainAssetName(name))
        error = "not a plain name";
    else if (readFile(path, bytes, error) && readImage(bytes, *img, error))
        slot = std::move(img);
    if (!slot)
        log.warn("texture " + (plainAssetName(name) ? path.string() : "\"" + name + "\"") + " refused (" +
                 error + "): drawn without it");
    return slot.get();
}

}  // namespace eng
