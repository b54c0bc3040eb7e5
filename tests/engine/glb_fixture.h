/*
 * Turns a set of public fields, which a test edits first, into the bytes of a GLB file. bytes()
 * packs the arrays into one binary block, describes them by views and accessors in a JSON
 * document, then writes the header and both chunks. Links in the JSON are indexes taken from the
 * order of the pushes, so moving a push changes what they point at. Field values are written
 * unchecked, which is how a spoiled one reaches the loader under test.
 */
#pragma once
// A tiny glTF binary made in the test: one quad (two triangles) facing -z, 2 m wide, with UVs,
// vertex colours and a 2 x 2 picture (red, green / blue, white) embedded or named. Tests spoil it
// to show each kind of broken file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// In libstb, not declared by its header (and the writer's flip, which a screenshot leaves on).
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride, int x, int y, int n,
                                                int* len);
extern "C" void stbi_flip_vertically_on_write(int flip);

namespace skytest {

struct GlbQuad {
    // Corners run bottom left, bottom right, top right, top left.
    std::vector<float> positions{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    bool normals = true;
    std::vector<std::uint16_t> indices{0, 2, 1, 0, 3, 2};  // seen from -z: clockwise on screen
    // Four corners of RGBA, all white.
    std::vector<float> colors = std::vector<float>(16, 1.0f);
    bool picture = true;
    std::string pictureUri;  ///< set: the picture is named, not embedded
    bool doubleSided = false;
    std::vector<float> baseColor{1, 1, 1, 1};
    std::size_t declaredBuffer = 0;  ///< set: the buffer claims this many bytes
    bool indexed = true;             ///< false: no index list (the corners in order)

    static std::vector<std::uint8_t> png2x2() {
        const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        int len = 0;
        // The flip is a setting shared by the whole process; without this reset the rows could
        // come out upside down after other code turned it on.
        stbi_flip_vertically_on_write(0);
        // The stride is 8: two pixels of 4 bytes. The returned block is the caller's to free,
        // hence the copy into a vector first.
        unsigned char* data = stbi_write_png_to_mem(px, 8, 2, 2, 4, &len);
        std::vector<std::uint8_t> out(data, data + len);
        std::free(data);
        return out;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> bin;
        nlohmann::json views = nlohmann::json::array(), acc = nlohmann::json::array();
        // Appends a block at the next multiple of four and returns its view index. The offset is
        // read after the padding and before the insert. By default positions start at 0, normals
        // at 48, UVs at 96, colours at 128, indices at 192 and the picture at 204.
        auto view = [&](const void* p, std::size_t n) {
            while (bin.size() % 4) bin.push_back(0);
            views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", n}});
            auto* b = static_cast<const std::uint8_t*>(p);
            bin.insert(bin.end(), b, b + n);
            return views.size() - 1;
        };
        const std::size_t count = positions.size() / 3;
        nlohmann::json attrs;
        // 5126 is glTF's code for a 32-bit float, and 5123 below for an unsigned 16-bit integer,
        // hence the byte sizes times 4 and times 2.
        acc.push_back({{"bufferView", view(positions.data(), positions.size() * 4)},
                       {"componentType", 5126},
                       {"count", count},
                       {"type", "VEC3"}});
        attrs["POSITION"] = 0;
        if (normals) {
            std::vector<float> n;
            for (std::size_t i = 0; i < count; ++i) n.insert(n.end(), {0, 0, -1});
            acc.push_back({{"bufferView", view(n.data(), n.size() * 4)},
                           {"componentType", 5126},
                           {"count", count},
                           {"type", "VEC3"}});
            // Later attributes take the index of the newest accessor, because leaving out the
            // normals shifts them down by one.
            attrs["NORMAL"] = acc.size() - 1;
        }
        const std::vector<float> uv{0, 1, 1, 1, 1, 0, 0, 0};
        acc.push_back({{"bufferView", view(uv.data(), uv.size() * 4)},
                       {"componentType", 5126},
                       {"count", 4},
                       {"type", "VEC2"}});
        attrs["TEXCOORD_0"] = acc.size() - 1;
        // The count stays 4 whatever the length of the colours, so a shortened list gives an
        // accessor that runs past its view.
        acc.push_back({{"bufferView", view(colors.data(), colors.size() * 4)},
                       {"componentType", 5126},
                       {"count", 4},
                       {"type", "VEC4"}});
        attrs["COLOR_0"] = acc.size() - 1;
        // Written even when the quad is not indexed; then just the link from the primitive is left
        // out.
        acc.push_back({{"bufferView", view(indices.data(), indices.size() * 2)},
                       {"componentType", 5123},
                       {"count", indices.size()},
                       {"type", "SCALAR"}});
        // The accessors are copied in here, so they must be complete by now. The views are added
        // later because an embedded picture still appends one. An extra pair of braces makes an
        // array of one object.
        nlohmann::json doc = {{"asset", {{"version", "2.0"}}},
                              {"scene", 0},
                              {"scenes", {{{"nodes", {0}}}}},
                              {"nodes", {{{"mesh", 0}}}},
                              {"meshes", {{{"primitives", {{{"attributes", attrs}, {"material", 0}}}}}}},
                              {"accessors", acc}};
        if (indexed) doc["meshes"][0]["primitives"][0]["indices"] = acc.size() - 1;
        nlohmann::json pbr = {{"baseColorFactor", baseColor}};
        if (picture) {
            if (pictureUri.empty()) {
                auto png = png2x2();
                doc["images"] = {{{"bufferView", view(png.data(), png.size())}, {"mimeType", "image/png"}}};
            } else {
                doc["images"] = {{{"uri", pictureUri}}};
            }
            doc["textures"] = {{{"source", 0}}};
            pbr["baseColorTexture"] = {{"index", 0}};
        }
        doc["materials"] = {{{"pbrMetallicRoughness", pbr}, {"doubleSided", doubleSided}}};
        while (bin.size() % 4) bin.push_back(0);
        doc["bufferViews"] = views;
        // A declared size changes this claim alone; the binary chunk keeps its real length.
        doc["buffers"] = {{{"byteLength", declaredBuffer ? declaredBuffer : bin.size()}}};
        // Chunks must end on a multiple of four: the JSON is filled up with spaces, the binary
        // with zeros. This comes before the header, whose total counts the padding.
        std::string json = doc.dump();
        while (json.size() % 4) json += ' ';
        std::vector<std::uint8_t> out;
        // Lowest byte first, as GLB wants on any machine.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        u32(0x46546C67);
        u32(2);
        // Header of 12 bytes plus two chunks, each with 8 bytes of length and type: 800 of JSON
        // and 204 of binary give 1032.
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }
};

}  // namespace skytest
