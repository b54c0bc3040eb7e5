#pragma once
// What a windowed test sees: the frame just drawn, read back as RGB.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/front_end.h"
#include "engine/settings/settings.h"

namespace skytest {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    eng::Vec3 at(float fx, float fy) const {
        int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1);
        int y = std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1);
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    double lumaVariance() const {
        double sum = 0, sq = 0;
        std::size_t n = px.size() / 3;
        for (std::size_t i = 0; i < n; ++i) {
            double l = (px[i * 3] * 0.3 + px[i * 3 + 1] * 0.59 + px[i * 3 + 2] * 0.11) / 255.0;
            sum += l;
            sq += l * l;
        }
        return sq / n - (sum / n) * (sum / n);
    }
};

// `samples` per pixel: 0 draws straight into the window, 4 through the multisampled buffer.
inline eng::platform::FrontEnd::Config windowConfig(int samples) {
    eng::platform::FrontEnd::Config cfg;
    cfg.window.vsync = false;
    cfg.audio = false;
    cfg.renderer.multisamples = samples;
    return cfg;
}

/// An engine with its settings in memory and a window on it; `front` is null when no window
/// opens (the test skips, saying `error`).
struct Windowed {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::unique_ptr<eng::platform::FrontEnd> front;
    std::string error;
    explicit Windowed(int samples = 0) {
        e.setSettings(settings.get());
        front = eng::platform::FrontEnd::open(e, windowConfig(samples), &error);
    }
};

// The frame just drawn (not shown yet), read back through a PNG file.
inline Picture snapshot(eng::platform::FrontEnd& front) {
    auto path = std::filesystem::temp_directory_path() / ("sky_smoke_" + std::to_string(::getpid()) + ".png");
    Picture pic;
    std::string error;
    EXPECT_TRUE(front.window().savePng(path.string(), &error)) << error;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &pic.w, &pic.h, &n, 3);
    EXPECT_NE(data, nullptr);
    if (data) pic.px.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
    // SKY_SMOKE_PNG=file keeps the picture for a look.
    if (const char* keep = std::getenv("SKY_SMOKE_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    return pic;
}

}  // namespace skytest
